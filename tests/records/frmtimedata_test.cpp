// The standards editor offscreen: the edit box over its cell, keys, marks,
// "元に戻す", saving into the program's table, leaving, and the distribution.
#include "common/accessiblebox.h"
#include "levelscreen/scoredschool.h"
#include "platform/messages.h"
#include "records/frmtimedata.h"
#include "startup/navigator.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>
#include <gmock/gmock.h>

using namespace vc;

namespace {

// Counts only the calls to openLevelScreen, which is how the tests see whether leaving the editor
// went through; opening name selection and quitting are ignored.
struct RecordingNavigator : Navigator {
    void openNameSelection() override {}
    void openLevelScreen() override { ++levelScreens; }
    void quitProgram(int) override {}
    int levelScreens = 0;
};

// The standards file's heading has nine named fields and three empty ones, twelve in all. The grid
// shows them after its own level column, so field k lands in grid column k and the grid has 13
// columns.
const QString kHeading = QStringLiteral("目標Time,最低Time,ｸﾘｱﾎﾟｲﾝﾄ,ｸﾘｱ回数,ﾎﾟｲﾝﾄ倍率,禁回,禁点,判期間,禁期間,,,");

class FrmTimeDataTest : public ::testing::Test {
protected:
    // The message and navigator services are hooked into the shared state before any screen
    // exists, because the screen takes its services from that state.
    void SetUp() override
    {
        AppState& s = *school.state;
        s.services.messages = &messages;
        s.services.navigator = &navigator;
        QStringList lines{kHeading};
        // Level k gets target 10+k and minimum 20+k, so level 1 reads 11 and 21 and level 5 reads
        // 15. The other seven filled fields are the same on every line.
        for (int k = 1; k <= 40; ++k)
            lines.append(QStringLiteral("%1,%2,30,3,1,5,60,7,1,,,").arg(10 + k).arg(20 + k));
        test::writeCp932(path(), lines);
    }
    // Tests read this file's bytes before and after an action to show that a refused save or a
    // plain exit left it untouched.
    QString path() const { return standardsFilePath(school.state->paths.CourseFolder); }
    // Each call builds a new screen, so a test can open it again after changing the file.
    // Form_Activate runs only once the window is exposed, because the tests then check focus and
    // on-screen positions. A failed ASSERT returns from open alone, not from the test.
    void open()
    {
        screen = std::make_unique<FrmTimeData>(*school.state);
        screen->Form_Load();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(screen.get()));
        screen->Form_Activate();
    }
    // The screen's grid counts rows from 1 by level, while the widget counts them from 0, so
    // item(1, c) is widget row 0. Columns are numbered the same in both.
    QTableWidgetItem* item(int row, int column) const { return screen->MSFlexGrid1->item(row - 1, column); }
    // The edit box lies exactly over the current cell.
    void expectBoxOverCell() const
    {
        // The cell's rectangle is in viewport coordinates, so the cell and the box are both mapped
        // to global coordinates before they are compared.
        const QRect cell = screen->MSFlexGrid1->visualItemRect(item(screen->grid().currentRow(), screen->grid().currentColumn()));
        const QPoint cellAt = screen->MSFlexGrid1->viewport()->mapToGlobal(cell.topLeft());
        EXPECT_EQ(screen->Gridinputtext->mapToGlobal(QPoint(0, 0)), cellAt);
        EXPECT_EQ(screen->Gridinputtext->size(), cell.size());
        // The cell lies wholly inside the viewport only if the grid has scrolled to it.
        EXPECT_TRUE(screen->MSFlexGrid1->viewport()->rect().contains(cell));
    }
    // Keys go to the edit box, which holds the focus while a cell is current.
    void key(Qt::Key k, Qt::KeyboardModifiers m = {}) { QTest::keyClick(screen->Gridinputtext, k, m); }

    test::ScoredSchool school;
    RecordingMessages messages;
    RecordingNavigator navigator;
    std::unique_ptr<FrmTimeData> screen;
};

TEST_F(FrmTimeDataTest, StartsOnLevelOneWithTheBoxOverItsCell)
{
    school.addRuns(3, 1, 44, 2);
    open();
    EXPECT_EQ(screen->MSFlexGrid1->columnCount(), 13);
    EXPECT_EQ(screen->MSFlexGrid1->rowCount(), 40);
    EXPECT_EQ(screen->MSFlexGrid1->horizontalHeaderItem(0)->text(), QStringLiteral("レベル"));
    EXPECT_EQ(screen->MSFlexGrid1->horizontalHeaderItem(3)->text(), QStringLiteral("ｸﾘｱﾎﾟｲﾝﾄ"));
    EXPECT_EQ(item(1, 0)->text(), QStringLiteral("1"));
    // The first data column is 0.8 of the second column's width, rounded.
    EXPECT_EQ(screen->MSFlexGrid1->columnWidth(1), std::lround(0.8 * screen->MSFlexGrid1->columnWidth(2)));
    EXPECT_EQ(std::pair(screen->grid().currentRow(), screen->grid().currentColumn()), std::pair(1, 1));
    EXPECT_TRUE(screen->Gridinputtext->isVisible());
    EXPECT_TRUE(screen->Gridinputtext->hasFocus());
    // Level 1's target from SetUp, 10 + 1.
    EXPECT_EQ(screen->Gridinputtext->text(), QStringLiteral("11"));
    expectBoxOverCell();
    EXPECT_TRUE(screen->Label3->text().startsWith(QStringLiteral("合格基準タイム")));
    EXPECT_EQ(screen->Label4->text(), QString());
    ASSERT_EQ(screen->List3->count(), 102);
    EXPECT_EQ(screen->List3->item(0)->text(), QStringLiteral("レベル1 今まで2回  （★=1）"));
    EXPECT_EQ(screen->List3->item(5)->text(), QStringLiteral("  40～★★"));
    EXPECT_EQ(screen->List4->item(0)->text(), QStringLiteral("レベル1 （★=1）"));
}

// Every visible control is reported on the accessibility bus where it is
// drawn (the option buttons by their captions).
TEST_F(FrmTimeDataTest, EveryVisibleControlIsReportedWhereItIsDrawn)
{
    open();
    EXPECT_TRUE(screen->Option1_0->isVisible());
    EXPECT_EQ(test::controlsReportedAway(screen.get()), QStringList());
}

TEST_F(FrmTimeDataTest, KeysMoveTheBoxAndTheDistributionFollows)
{
    school.addRuns(3, 38, 44);
    open();
    // At row 1, column 1, Up and Left stay put: the level column never becomes current and the
    // grid does not wrap.
    key(Qt::Key_Up);
    key(Qt::Key_Left);
    EXPECT_EQ(std::pair(screen->grid().currentRow(), screen->grid().currentColumn()), std::pair(1, 1));
    key(Qt::Key_Right);
    // Column 2 of level 1 holds its minimum, 20 + 1, and the explaining label changes with the
    // column.
    EXPECT_EQ(screen->Gridinputtext->text(), QStringLiteral("21"));
    EXPECT_TRUE(screen->Label3->text().startsWith(QStringLiteral("合格最低ラインタイム")));
    expectBoxOverCell();
    // Far down: the grid scrolls and the box goes with its cell.
    for (int i = 0; i < 37; ++i)
        key(Qt::Key_Down);
    // 37 Downs from row 1 reach row 38.
    EXPECT_EQ(screen->grid().currentRow(), 38);
    expectBoxOverCell();
    // The distribution list follows the current row and now starts with level 38.
    EXPECT_EQ(screen->List3->item(0)->text(), QStringLiteral("レベル38 今まで1回  （★=1）"));
    key(Qt::Key_Down);
    key(Qt::Key_Down);
    key(Qt::Key_Down);
    // Three more Downs from row 38 stop at row 40, the last row.
    EXPECT_EQ(screen->grid().currentRow(), 40);
    for (int i = 0; i < 12; ++i)
        key(Qt::Key_Right);
    // Twelve Rights from column 2 stop at column 12, the last column.
    EXPECT_EQ(screen->grid().currentColumn(), 12);
    expectBoxOverCell();
    // Esc does nothing at all; Delete does nothing inside the box.
    key(Qt::Key_Escape);
    // Three Lefts from column 12 reach column 9, whose value is 1 on every line.
    for (int i = 0; i < 3; ++i)
        key(Qt::Key_Left);
    key(Qt::Key_Delete);
    key(Qt::Key_Home);
    key(Qt::Key_Delete);
    // Delete removed nothing, neither at the end of the text nor after Home, and nothing counts as
    // changed.
    EXPECT_EQ(screen->Gridinputtext->text(), QStringLiteral("1"));
    EXPECT_FALSE(screen->grid().gridChanged());
    // A click makes a cell current.
    screen->MSFlexGrid1_Click(39, 4);
    EXPECT_EQ(screen->Gridinputtext->text(), QStringLiteral("3"));
    expectBoxOverCell();
}

TEST_F(FrmTimeDataTest, TypingPaintsYellowRevertDropsItAndLeavingStillAsks)
{
    open();
    // The typed key is added to the text already in the box, so 11 becomes 115, and the grid cell
    // takes the new text at once.
    QTest::keyClicks(screen->Gridinputtext, "5");
    EXPECT_EQ(screen->Gridinputtext->text(), QStringLiteral("115"));
    EXPECT_EQ(screen->grid().cell(1, 1), QStringLiteral("115"));
    // A pure yellow background marks an edited cell.
    EXPECT_EQ(item(1, 1)->background().color(), QColor(255, 255, 0));
    EXPECT_TRUE(screen->grid().gridChanged());
    key(Qt::Key_Down);
    key(Qt::Key_Space);  // a blank clears the cell
    EXPECT_EQ(screen->grid().cell(2, 1), QString());
    EXPECT_EQ(screen->Gridinputtext->text(), QString());

    // Reverting restores the loaded values of both edited cells, drops the yellow and moves back
    // to row 1, column 1.
    screen->Command2->click();  // "元に戻す"
    EXPECT_EQ(item(1, 1)->text(), QStringLiteral("11"));
    EXPECT_EQ(item(2, 1)->text(), QStringLiteral("12"));
    EXPECT_NE(item(1, 1)->background().color(), QColor(255, 255, 0));
    EXPECT_EQ(std::pair(screen->grid().currentRow(), screen->grid().currentColumn()), std::pair(1, 1));
    expectBoxOverCell();

    const QByteArray before = test::readBytes(path());
    // Answering No to the save question leaves without writing. There is one YesNo question and
    // one trip to the level screen, the file's bytes are unchanged, and the question comes even
    // though the edits were reverted.
    messages.answers = {MessageService::Answer::No};
    screen->Command4->click();
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text, QStringLiteral("データが変更されています。記録しますか？"));
    EXPECT_EQ(messages.shown[0].title, QStringLiteral("注意"));
    EXPECT_EQ(messages.shown[0].buttons, MessageService::Buttons::YesNo);
    EXPECT_EQ(navigator.levelScreens, 1);
    EXPECT_EQ(test::readBytes(path()), before);
}

TEST_F(FrmTimeDataTest, SavingReloadsTheProgramsStandards)
{
    open();
    // Down to level 2, where Space empties the cell and 17 is typed into it.
    key(Qt::Key_Down);
    key(Qt::Key_Space);
    QTest::keyClicks(screen->Gridinputtext, "17");
    // Shift + ↓ copies into the next rows without marks.
    key(Qt::Key_Down, Qt::ShiftModifier);
    key(Qt::Key_Down, Qt::ShiftModifier);
    // The two Shift+Down presses carried 17 down to levels 3 and 4 without marking them yellow.
    EXPECT_EQ(item(4, 1)->text(), QStringLiteral("17"));
    EXPECT_NE(item(4, 1)->background().color(), QColor(255, 255, 0));
    // Saving shows no message, clears the changed flag and hides Picture6.
    screen->Command3->click();
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_FALSE(screen->grid().gridChanged());
    EXPECT_FALSE(screen->Picture6->isVisible());
    // The program's own standards now read 17 for levels 2 to 4 while level 5 keeps 15 from SetUp,
    // so saving reloaded them.
    for (int level : {2, 3, 4})
        EXPECT_EQ(school.state->standards.level(level)->targetTime, 17) << level;
    EXPECT_EQ(school.state->standards.level(5)->targetTime, 15);
    // Nothing changed since the save: "戻る" leaves at once.
    screen->Command4->click();
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_EQ(navigator.levelScreens, 1);
}

TEST_F(FrmTimeDataTest, ABadValueIsNotSavedAndLeavingStays)
{
    open();
    key(Qt::Key_Space);
    // Space clears level 1's target and "abc" takes its place.
    QTest::keyClicks(screen->Gridinputtext, "abc");
    const QByteArray before = test::readBytes(path());
    // Yes asks for a save. The second message names the standards file, the screen stays open, the
    // file is unchanged and the bad text stays in the cell.
    messages.answers = {MessageService::Answer::Yes};
    screen->Command4->click();
    ASSERT_EQ(messages.shown.size(), 2u);
    EXPECT_THAT(messages.shown[1].text.toStdString(), ::testing::HasSubstr("タイム回数データ.txt"));
    EXPECT_EQ(navigator.levelScreens, 0);
    EXPECT_EQ(test::readBytes(path()), before);
    EXPECT_EQ(screen->grid().cell(1, 1), QStringLiteral("abc"));
}

TEST_F(FrmTimeDataTest, WithoutLevelLinesNothingCanBeEdited)
{
    // The file holds only the heading, so there are no level rows.
    test::writeCp932(path(), {kHeading});
    open();
    EXPECT_EQ(screen->MSFlexGrid1->rowCount(), 0);
    EXPECT_FALSE(screen->Gridinputtext->isVisible());
    EXPECT_FALSE(screen->Command3->isEnabled());
    // The distribution list is filled even when there are no levels to edit.
    EXPECT_EQ(screen->List3->item(0)->text(), QStringLiteral("レベル1 今まで0回  （★=1）"));
    // With nothing to edit, leaving asks nothing.
    screen->Command4->click();
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_EQ(navigator.levelScreens, 1);

    // With the file gone, opening shows one message naming it and does not create it.
    QFile::remove(path());
    open();
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_THAT(messages.shown[0].text.toStdString(), ::testing::HasSubstr("タイム回数データ.txt"));
    EXPECT_FALSE(QFile::exists(path()));
}

TEST_F(FrmTimeDataTest, HidingTheDistribution)
{
    open();
    // Option1_1 hides the distribution panel and Option1_0 shows it again, with all 102 entries
    // still there.
    screen->Option1_1->click();
    EXPECT_FALSE(screen->Picture3->isVisible());
    screen->Option1_0->click();
    EXPECT_TRUE(screen->Picture3->isVisible());
    EXPECT_EQ(screen->List3->count(), 102);
}

} // namespace
