// The class progress screen offscreen, through the program's navigator: it
// opens from the level screen's teacher panel, sorts, filters, shows a
// student's report and comes back, prints a PDF and saves a CSV, and leads
// back to the level screen.
#include "progressschool.h"

#include "app/navigator.h"
#include "levelscreen/classprogress.h"
#include "levelscreen/classprogressmodel.h"
#include "levelscreen/classprogressscreen.h"
#include "levelscreen/reportpanel.h"
#include "levelscreen/seisekitime1.h"
#include "platform/messages.h"
#include "platform/sound.h"
#include "printing/pdftools.h"
#include "printing/printjob.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableView>
#include <QTest>

using namespace vc;

namespace {

// Each test gets a fresh school from the progress fixtures, recording message and sound services,
// a working navigator, and a print service that only writes PDFs into a temporary folder.
class ClassProgressScreenTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The services go into the shared state before the school is written, so every screen the
        // navigator opens later finds them already in place.
        AppState& s = *school.state;
        s.services.messages = &messages;
        s.services.sound = &sound;
        s.services.navigator = &navigator;
        s.services.printing = &printing;
        test::layOutProgressSchool(school);
        test::writeProgressRoster(school);
        // This login name is the one the level screen treats as a teacher. That is what makes the
        // data processing button and the teacher panel reachable in openFromTheTeacherPanel.
        school.logIn(100, QStringLiteral("先生"));
    }
    // Only the screen the navigator holds when the test ends is deleted here.
    void TearDown() override { delete navigator.current(); }

    // The level screen, its teacher panel and the third button, with the
    // level screen's grade filter set first.
    ClassProgressScreen* openFromTheTeacherPanel(const QString& filter)
    {
        // The class progress screen is reached the way a user reaches it. The level screen's grade
        // filter is set before the teacher panel opens, so the new screen starts with that filter.
        // A failure is recorded and null returned if the level screen is not what opened.
        navigator.openLevelScreen();
        auto* levels = qobject_cast<seisekitime1*>(navigator.current());
        EXPECT_NE(levels, nullptr);
        if (!levels)
            return nullptr;
        // An unknown filter text gives findText -1, which leaves the combo with no current item.
        levels->Combo1->setCurrentIndex(levels->Combo1->findText(filter));
        levels->Command8->click();
        EXPECT_TRUE(levels->Picture7->isVisible());
        QPushButton* button = levels->Command10[2];
        EXPECT_EQ(button->text(), QStringLiteral("クラスの進み具合"));
        EXPECT_TRUE(button->isVisible());
        button->click();
        // Work queued by the click runs before the navigator's current screen is read.
        QCoreApplication::processEvents();
        return qobject_cast<ClassProgressScreen*>(navigator.current());
    }
    std::vector<qint16> shownStudents(ClassProgressScreen* screen) const
    {
        // Each view row goes through tableRow to its row in the model's table. The student numbers
        // therefore come out in the order that sorting and filtering leave on screen.
        std::vector<qint16> numbers;
        for (int row = 0; row < screen->model()->rowCount(); ++row)
            numbers.push_back(screen->model()->table().rows[static_cast<size_t>(screen->model()->tableRow(row))].student);
        return numbers;
    }
    void clickHeader(ClassProgressScreen* screen, int column)
    {
        QHeaderView* header = screen->table->horizontalHeader();
        // The click lands in the middle of the section, inside the header's viewport. The header's
        // own click handling then does the sorting, as it would for a mouse.
        const QPoint at(header->sectionViewportPosition(column) + header->sectionSize(column) / 2, header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
    }
    void clickCell(ClassProgressScreen* screen, int row, int column)
    {
        const QModelIndex index = screen->model()->index(row, column);
        // The cell is scrolled into view first, so that visualRect gives a rectangle the click can
        // reach.
        screen->table->scrollTo(index);
        QTest::mouseClick(screen->table->viewport(), Qt::LeftButton, {}, screen->table->visualRect(index).center());
    }

    test::ScoredSchool school;
    RecordingMessages messages;
    ScriptedSoundPlayer sound;
    AppNavigator navigator{*school.state, [](int) {}};
    QTemporaryDir documents;
    SystemPrintService printing{&school.clock, SystemPrintService::Target::PdfOnly, documents.path() + QStringLiteral("/pdf")};
};

TEST_F(ClassProgressScreenTest, OpensFromTheTeacherPanelSortsFiltersShowsAReportAndLeadsBack)
{
    ClassProgressScreen* screen = openFromTheTeacherPanel(QStringLiteral("中学生全体"));
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->windowTitle(), QStringLiteral("クラスの進み具合"));
    EXPECT_EQ(screen->gradeFilter->count(), 12);
    EXPECT_EQ(screen->gradeFilter->currentText(), QStringLiteral("中学生全体"));
    EXPECT_EQ(screen->idleFilter->text(), QStringLiteral("7日以上練習していない"));
    EXPECT_EQ(screen->shownCount->text(), QStringLiteral("4人"));

    // Students by the name list, the totals, then the three course levels
    // with their cleared counts in the heading.
    ClassProgressModel* model = screen->model();
    // Student 8 is outside 中学生全体, so there are four rows. The practice level gets no column, which
    // leaves three level columns after the totals.
    EXPECT_EQ(shownStudents(screen), (std::vector<qint16>{12, 9, 10, 7}));
    ASSERT_EQ(model->columnCount(), kProgressTotals + 3);
    EXPECT_EQ(model->headerData(3, Qt::Horizontal).toString(), QStringLiteral("最終練習日"));
    // Each heading is the level number, the level name and the cleared count. Only student 7
    // counts on level 1: student 9's runs fall outside the judgement period, and student 8 is
    // filtered out.
    EXPECT_EQ(model->headerData(kProgressTotals, Qt::Horizontal).toString(), QStringLiteral("1\npUnit1\n合格1人"));
    EXPECT_EQ(model->headerData(kProgressTotals + 1, Qt::Horizontal).toString(), QStringLiteral("3\npUnit2\n合格1人"));
    EXPECT_EQ(model->headerData(3, Qt::Vertical).toString(), QStringLiteral("中1 山田　花子"));
    EXPECT_EQ(model->data(model->index(3, kProgressTotals + 1)).toString(), QStringLiteral("◎禁"));
    EXPECT_EQ(model->data(model->index(0, kProgressTotals + 2)).toString(), QStringLiteral("△禁5/5"));
    EXPECT_EQ(model->data(model->index(3, 3)).toString(), QStringLiteral("2024/05/10"));
    EXPECT_TRUE(model->data(model->index(3, kProgressTotals), Qt::ToolTipRole).toString().contains(QStringLiteral("合格")));

    // A click on "最終練習日" sorts by the last run, oldest first; again, newest first.
    clickHeader(screen, 3);
    // Oldest first puts student 10, with no run, first, then student 9 from ten days ago. Students
    // 12 and 7, both practised today, keep their name-list order in both directions.
    EXPECT_EQ(shownStudents(screen), (std::vector<qint16>{10, 9, 12, 7}));
    clickHeader(screen, 3);
    EXPECT_EQ(shownStudents(screen), (std::vector<qint16>{12, 7, 9, 10}));
    // A level's state; then back to the name list.
    clickHeader(screen, kProgressTotals + 2);
    // Students 9 and 10, with no run on level 4, come first. Student 7, with one run, comes next,
    // and student 12, with five runs and not cleared, comes last.
    EXPECT_EQ(shownStudents(screen), (std::vector<qint16>{9, 10, 7, 12}));
    screen->nameOrder->click();
    EXPECT_EQ(shownStudents(screen), (std::vector<qint16>{12, 9, 10, 7}));
    // Going back to the name order also clears the header's sort indicator.
    EXPECT_EQ(screen->table->horizontalHeader()->sortIndicatorSection(), -1);

    // Those who have not practised for a week.
    screen->idleFilter->click();
    // Only students 9 and 10 have gone seven days without a run. The level-1 count falls to 0
    // because the heading counts only the rows shown.
    EXPECT_EQ(shownStudents(screen), (std::vector<qint16>{9, 10}));
    EXPECT_EQ(screen->shownCount->text(), QStringLiteral("2人"));
    EXPECT_EQ(model->headerData(kProgressTotals, Qt::Horizontal).toString(), QStringLiteral("1\npUnit1\n合格0人"));
    screen->idleFilter->click();
    EXPECT_EQ(model->rowCount(), 4);

    // Another grade filter, kept for the level screen.
    screen->gradeFilter->setCurrentIndex(screen->gradeFilter->findText(QStringLiteral("全学年")));
    // setCurrentIndex does not emit QComboBox::activated, which fires only on a user's choice, so
    // the signal is sent by hand.
    emit screen->gradeFilter->activated(screen->gradeFilter->currentIndex());
    // With every grade, student 8 comes back after the others. The choice is also written to the
    // shared state that the level screen reads.
    EXPECT_EQ(shownStudents(screen), (std::vector<qint16>{12, 9, 10, 7, 8}));
    EXPECT_EQ(school.state->SelectedGradeFilter, QStringLiteral("全学年"));

    // A click on 山田's level-3 cell: her report from level 3 on, over the table.
    clickCell(screen, 3, kProgressTotals + 1);
    ReportPanel* report = screen->report;
    EXPECT_TRUE(report->isVisible());
    EXPECT_EQ(report->reportStudent, 7);
    std::vector<int> levels;
    for (int row = 0; row < report->List3->count(); ++row)
        if (report->List3->item(row)->isSelected())
            levels.push_back(row + 1);
    // Rows are counted from 1 here. The click selects from the clicked level's row to the end of
    // the list.
    EXPECT_EQ(levels, (std::vector<int>{2, 3, 4}));  // the last three of four
    EXPECT_FALSE(report->picture().isNull());
    // While the report covers the table, the back button is disabled. Closing the report enables
    // it again.
    EXPECT_FALSE(screen->backButton->isEnabled());
    report->Command18->click();
    EXPECT_FALSE(report->isVisible());
    EXPECT_TRUE(screen->table->isVisible());
    EXPECT_TRUE(screen->backButton->isEnabled());
    EXPECT_EQ(navigator.current(), screen);

    // A click on a name: that student's report from level 1.
    QHeaderView* names = screen->table->verticalHeader();
    // The click lands five pixels into the row header's second section, which belongs to student 9
    // in the name order.
    QTest::mouseClick(names->viewport(), Qt::LeftButton, {}, QPoint(names->width() / 2, names->sectionViewportPosition(1) + 5));
    EXPECT_TRUE(report->isVisible());
    EXPECT_EQ(report->reportStudent, 9);
    report->Command18->click();
    // None of the clicks above raised a message.
    EXPECT_TRUE(messages.shown.empty());

    screen->backButton->click();
    auto* levelScreen = qobject_cast<seisekitime1*>(navigator.current());
    ASSERT_NE(levelScreen, nullptr);
    // The grade filter chosen on this screen is the one the level screen shows on return.
    EXPECT_EQ(levelScreen->Combo1->currentText(), QStringLiteral("全学年"));
}

TEST_F(ClassProgressScreenTest, PrintsALandscapePdfAndSavesTheCsvOfTheRowsShown)
{
    ClassProgressScreen* screen = openFromTheTeacherPanel(QStringLiteral("中学生全体"));
    ASSERT_NE(screen, nullptr);
    screen->setExportFolder(documents.path() + QStringLiteral("/Vocarimo"));
    screen->table->sortByColumn(4, Qt::DescendingOrder);  // highest level cleared
    // Student 7, who has cleared up to level 3, comes first in descending order. The other three
    // keep their name-list order.
    EXPECT_EQ(shownStudents(screen), (std::vector<qint16>{7, 12, 9, 10}));

    screen->printButton->click();
    // The print service reports the written PDF in one message titled 印刷.
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].title, QStringLiteral("印刷"));
    const QStringList pdfs = QDir(documents.path() + QStringLiteral("/pdf")).entryList({QStringLiteral("*.pdf")}, QDir::Files);
    ASSERT_EQ(pdfs.size(), 1);
    // The file name is the clock's time stamp followed by the screen title.
    EXPECT_EQ(pdfs[0], QStringLiteral("20240510-100000-クラスの進み具合.pdf"));
    const QString pdf = documents.path() + QStringLiteral("/pdf/") + pdfs[0];
    EXPECT_TRUE(messages.shown[0].text.contains(pdf)) << messages.shown[0].text.toStdString();
    EXPECT_EQ(test::pdfPageCount(pdf), 1);
    // A4 landscape: "Page size: 841.89 x 595.276 pts (A4)".
    const QString info = test::runTool(QStringLiteral("pdfinfo"), {pdf});
    // The first capture is the width and the second the height, so width above height means
    // landscape.
    const QRegularExpressionMatch size = QRegularExpression(QStringLiteral("Page size:\\s+([0-9.]+) x ([0-9.]+) pts")).match(info);
    ASSERT_TRUE(size.hasMatch()) << info.toStdString();
    EXPECT_NEAR(size.captured(1).toDouble(), 841.89, 1);
    EXPECT_NEAR(size.captured(2).toDouble(), 595.28, 1);
    // Each font row printed by pdffonts must have at least one yes among its flag columns.
    for (const QString& row : test::pdfFonts(pdf))
        EXPECT_TRUE(row.split(u' ', Qt::SkipEmptyParts).contains(QStringLiteral("yes"))) << row.toStdString();
    const QString text = test::pdfText(pdf);
    const QString flat = text.simplified();
    // Each expected string goes through nfkc and simplified, like the extracted text, so
    // full-width forms and spacing do not break the comparison.
    for (const QString& expected : {QStringLiteral("みどり塾"), QStringLiteral("中1英単語 クラスの進み具合"), QStringLiteral("2024年5月10日 1/1ページ"),
                                    QStringLiteral("学年:中学生全体"), QStringLiteral("最終練習日"), QStringLiteral("合格した人数"),
                                    QStringLiteral("中1 =1+2"), QStringLiteral("2024/04/30"), QStringLiteral("pUnit2")})
        EXPECT_TRUE(flat.contains(test::nfkc(expected).simplified())) << expected.toStdString() << "\n" << text.toStdString();
    // The rows in the order shown: 山田 above 高橋 above 伊藤 above =1+2.
    const qsizetype yamada = flat.indexOf(test::nfkc(QStringLiteral("山田 花子")));
    const qsizetype takahashi = flat.indexOf(test::nfkc(QStringLiteral("高橋")));
    const qsizetype ito = flat.indexOf(test::nfkc(QStringLiteral("伊藤")));
    const qsizetype formula = flat.indexOf(QStringLiteral("=1+2"));
    // The rows must appear in sorted order: students 7, 12, 9 and 10 at rising positions in the
    // flattened text.
    EXPECT_TRUE(yamada >= 0 && yamada < takahashi && takahashi < ito && ito < formula) << text.toStdString();
    // 佐藤 is outside the filter.
    EXPECT_FALSE(flat.contains(test::nfkc(QStringLiteral("佐藤"))));

    messages.shown.clear();
    // The CSV goes into the export folder set above, under a name made of the title and the time
    // stamp.
    screen->csvButton->click();
    ASSERT_EQ(messages.shown.size(), 1u);
    const QString csvPath = documents.path() + QStringLiteral("/Vocarimo/クラスの進み具合_20240510_100000.csv");
    EXPECT_EQ(messages.shown[0].title, QStringLiteral("CSV保存"));
    EXPECT_TRUE(messages.shown[0].text.contains(csvPath)) << messages.shown[0].text.toStdString();
    const QByteArray bytes = test::readBytes(csvPath);
    // The file matches classProgressCsv built from the model's table and its shown rows, so the
    // saved rows keep the sorted order.
    EXPECT_EQ(bytes, classProgressCsv(screen->model()->table(), screen->model()->shown()));
    // A UTF-8 byte order mark comes before the header row.
    EXPECT_TRUE(bytes.startsWith(QByteArray("\xEF\xBB\xBF") + QStringLiteral("生徒番号,学年,名前,1 pUnit1,").toUtf8()));
    EXPECT_TRUE(bytes.contains(QStringLiteral("\r\n7,中1,山田　花子,合格,").toUtf8()));
    // Student 10's name is quoted and starts with an apostrophe, so a spreadsheet reads it as
    // text. Student 10 has no run, so the levels read 未練習 and the counts are zero. Lines end in
    // CRLF.
    EXPECT_TRUE(bytes.endsWith(QStringLiteral("\r\n10,中1,\"'=1+2\",未練習,未練習,未練習,0,0,0,,\r\n").toUtf8()));

    // A folder that cannot be made: the message names it and the screen stays.
    test::writeBytes(documents.path() + QStringLiteral("/blocked"), "x");
    screen->setExportFolder(documents.path() + QStringLiteral("/blocked/Vocarimo"));
    messages.shown.clear();
    screen->csvButton->click();
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].title, QStringLiteral("エラー"));
    // After the error the navigator stays on this screen.
    EXPECT_EQ(navigator.current(), screen);
}

// A results file that cannot be read: the message, and the table of the
// last pass; nothing ends.
TEST_F(ClassProgressScreenTest, AResultsFileThatCannotBeReadLeavesTheLastFigures)
{
    ClassProgressScreen* screen = openFromTheTeacherPanel(QStringLiteral("全学年"));
    ASSERT_NE(screen, nullptr);
    const QString results = resultsFilePath(school.state->paths.CourseFolder);
    // The results file is replaced by a directory of the same name. The path still exists, but
    // reading it fails.
    ASSERT_TRUE(QFile::remove(results));
    ASSERT_TRUE(QDir().mkdir(results));
    messages.shown.clear();
    // Opening the screen again reads the results anew and meets the failure.
    navigator.openClassProgress();
    screen = qobject_cast<ClassProgressScreen*>(navigator.current());
    ASSERT_NE(screen, nullptr);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].title, QStringLiteral("エラー"));
    // The five rows and the level-1 total from the earlier pass stay in the table.
    EXPECT_EQ(screen->model()->rowCount(), 5);
    EXPECT_EQ(screen->model()->data(screen->model()->index(3, kProgressTotals)).toString(), QStringLiteral("◎"));
    // The directory is removed so nothing stands at the results path.
    ASSERT_TRUE(QDir().rmdir(results));
}

} // namespace
