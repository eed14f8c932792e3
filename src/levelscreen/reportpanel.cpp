/*
 * Shows and prints a student's report inside the level screen, with a list of students and a list
 * of levels to choose from. The constructor builds the buttons, the two lists and a scrolled
 * picture, then hides the panel. prepare() fills both lists, and showReportOf() or a click on a
 * list picks what to show. Command24_Click() then runs Command21_Click() once for each selected
 * student. Command21_Click() builds a ReportRequest from the panel's settings and selections. It
 * either draws the report into an image shown in the scroll area, or reads the report data first
 * and sends it to one print job.
 */
#include "levelscreen/reportpanel.h"

#include "levelscreen/report.h"
#include "platform/errors.h"
#include "platform/messages.h"
#include "printing/paintersurface.h"
#include "platform/twips.h"
#include "printing/printjob.h"
#include "startup/appstate.h"
#include "students/roster.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <algorithm>

namespace vc {
namespace {

QFont panelFont(int pixels)
{
    QFont f;
    // The families are tried in order, so a machine without the first font falls back to the next,
    // ending at the generic sans-serif.
    f.setFamilies({QStringLiteral("Noto Sans CJK JP"), QStringLiteral("MS UI Gothic"), QStringLiteral("sans-serif")});
    // The size is given in design pixels and scaled to screen pixels by px().
    f.setPixelSize(px(pixels));
    return f;
}

QPushButton* makeButton(QWidget* parent, const QString& name, const QString& caption)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    button->setFont(panelFont(14));
    return button;
}

// The student number at the end of a student-list entry: "中１ /  山田/12".
qint16 studentOfEntry(const QString& entry)
{
    bool ok = false;
    // For "中１ /  山田/12" the text after the last '/' is "12", giving 12. With no '/' at all,
    // lastIndexOf gives -1 and the whole entry is parsed.
    const int number = entry.mid(entry.lastIndexOf(u'/') + 1).trimmed().toInt(&ok);
    // A number that fails to parse or falls outside 0..kMaxStudent becomes 0.
    return ok && number >= 0 && number <= kMaxStudent ? static_cast<qint16>(number) : 0;
}

} // namespace

ReportPanel::ReportPanel(AppState& state, QWidget* parent) : QFrame(parent), state_(state)
{
    setObjectName(QStringLiteral("Picture11"));
    setFrameShape(QFrame::Box);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);

    Command25 = makeButton(this, QStringLiteral("Command25"), QStringLiteral("他の人のデータを見る"));
    List2 = new QListWidget(this);
    List2->setObjectName(QStringLiteral("List2"));
    // Several students and several levels can be selected at once. Each selected student gets its
    // own drawing or print job.
    List2->setSelectionMode(QAbstractItemView::MultiSelection);
    List2->setFont(panelFont(13));
    Label27 = new QLabel(QStringLiteral("ﾚﾍﾞﾙ"), this);
    Label27->setObjectName(QStringLiteral("Label27"));
    Label27->setFont(panelFont(13));
    List3 = new QListWidget(this);
    List3->setObjectName(QStringLiteral("List3"));
    List3->setSelectionMode(QAbstractItemView::MultiSelection);
    List3->setFont(panelFont(13));
    Command24[0] = makeButton(this, QStringLiteral("Command24_0"), QStringLiteral("表示"));
    Command24[1] = makeButton(this, QStringLiteral("Command24_1"), QStringLiteral("印刷"));
    // The "index" property records each button's position in Command24, the same value the click
    // lambda passes on.
    for (int i = 0; i < 2; ++i)
        Command24[static_cast<size_t>(i)]->setProperty("index", i);
    Command18 = makeButton(this, QStringLiteral("Command18"), QStringLiteral("戻る"));

    scroll_ = new QScrollArea(this);
    scroll_->setObjectName(QStringLiteral("reportScroll"));
    // The picture keeps the size it was drawn at, so a tall report scrolls vertically while its
    // width is fitted when it is drawn.
    scroll_->setWidgetResizable(false);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Created without a parent; setWidget hands it to the scroll area, which then owns it.
    Picture12 = new QLabel;
    Picture12->setObjectName(QStringLiteral("Picture12"));
    Picture12->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    scroll_->setWidget(Picture12);

    connect(Command25, &QPushButton::clicked, this, &ReportPanel::Command25_Click);
    // The item argument of itemClicked is dropped: the handlers read the selection from the list
    // itself.
    connect(List2, &QListWidget::itemClicked, this, [this] { List2_Click(); });
    connect(List3, &QListWidget::itemClicked, this, [this] { List3_Click(); });
    for (int i = 0; i < 2; ++i)
        connect(Command24[static_cast<size_t>(i)], &QPushButton::clicked, this, [this, i] { Command24_Click(i); });
    connect(Command18, &QPushButton::clicked, this, &ReportPanel::Command18_Click);
    // The student list stays hidden until Command25 swaps it in, and the whole panel stays hidden
    // until a report is drawn.
    List2->hide();
    hide();
}

void ReportPanel::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    layOut();
}

void ReportPanel::layOut()
{
    // Laid out in design pixels: the panel's own size comes in screen pixels.
    const int left = 200;
    const int h = toDesignPixels(height());
    const int w = toDesignPixels(width());
    Command25->setGeometry(pxRect(6, 6, left - 10, 30));
    // List2 starts at the same corner as Command25, so it takes the button's place when shown.
    // With a height of 600, List2 is 400 high, the level label sits at 412, List3 runs from 432 to
    // 552, and the buttons at 558.
    List2->setGeometry(pxRect(6, 6, left - 10, std::max(60, h - 200)));
    const int levelsTop = std::max(70, h - 188);
    Label27->setGeometry(pxRect(8, levelsTop, left - 12, 20));
    List3->setGeometry(pxRect(6, levelsTop + 20, left - 10, 120));
    Command24[0]->setGeometry(pxRect(6, h - 42, 60, 34));
    Command24[1]->setGeometry(pxRect(70, h - 42, 60, 34));
    Command18->setGeometry(pxRect(134, h - 42, 60, 34));
    scroll_->setGeometry(pxRect(left, 4, std::max(100, w - left - 4), h - 8));
}

void ReportPanel::prepare(const QStringList& students, int levelCount)
{
    List2->clear();
    List2->addItems(students);
    List3->clear();
    for (int i = 1; i <= levelCount; ++i)
        List3->addItem(QString::number(i));
    reportStudent = state_.CurrentStudentNumber;
}

void ReportPanel::Command17_Click() { showReportOf(state_.CurrentStudentNumber, 1); }

void ReportPanel::showReportOf(qint16 student, int firstLevel)
{
    reportStudent = student;
    List2->hide();
    Command25->show();
    List2->clearSelection();
    List3->clearSelection();
    // The start is clamped so three rows fit where possible. With 10 levels and firstLevel 9,
    // first = clamp(8, 0, 7) = 7, which selects levels 8 to 10. With only 2 levels, both are
    // selected.
    const int first = std::clamp(firstLevel - 1, 0, std::max(0, List3->count() - 3));
    for (int i = first; i < std::min(first + 3, List3->count()); ++i)
        List3->item(i)->setSelected(true);
    // Each fresh report starts again from the default font size.
    baseFontSize = 6;
    Command21_Click(0);
}

void ReportPanel::Command25_Click()
{
    Command25->hide();
    List2->show();
    // raise() puts the list above the hidden button's area and any sibling drawn there.
    List2->raise();
}

void ReportPanel::List2_Click() { Command24_Click(0); }

void ReportPanel::List3_Click()
{
    if (isVisible())
        Command24_Click(0);
}

void ReportPanel::Command24_Click(int index)
{
    bool any = false;
    // Each selected row sets reportStudent in turn, so when several are selected the picture ends
    // up with the last one.
    for (int row = 0; row < List2->count(); ++row) {
        if (!List2->item(row)->isSelected())
            continue;
        any = true;
        reportStudent = studentOfEntry(List2->item(row)->text());
        Command21_Click(index);
    }
    // With no student selected, the report is drawn for whichever reportStudent was set last.
    if (!any)
        Command21_Click(index);
}

void ReportPanel::Command18_Click() { hide(); }

void ReportPanel::showError(const QString& message)
{
    // Without a message service the error goes unshown.
    if (state_.services.messages)
        state_.services.messages->show(message, QStringLiteral("エラー"), MessageService::Buttons::Ok, MessageService::Icon::Warning);
}

void ReportPanel::Command21_Click(int output)
{
    ReportRequest request;
    request.student = reportStudent;
    request.periodDays = reportPeriod;
    for (int row = 0; row < List3->count(); ++row)
        if (List3->item(row)->isSelected())
            request.levels.push_back(row + 1);
    // Without the level screen's callbacks, the report covers all grades in total-points order.
    request.gradeFilter = gradeFilter ? gradeFilter() : QStringLiteral("全学年");
    request.pointsOrder = pointsOrder ? pointsOrder() : RankingOrder::TotalPoints;
    request.toPaper = output == 1;
    request.baseFontSize = baseFontSize;

    if (output == 0) {
        // The picture fills the width beside the lists (the panel may not be laid out yet).
        layOut();
        // The width left for the picture is the scroll area less its scroll bar and both frame
        // edges, and never less than 200 design pixels.
        const int pixels = std::max(px(200), scroll_->width() - scroll_->verticalScrollBar()->sizeHint().width() - 2 * scroll_->frameWidth());
        // The picture is the printed page's drawable area, so both lay out alike.
        const QSizeF area = state_.services.printing ? state_.services.printing->drawableArea() : pdfDrawableArea();
        ImageSurface surface(area.width(), area.height(), pixels);
        try {
            drawReport(state_, request, surface);
        } catch (const DataError& e) {
            showError(e.message());
        }
        // copy() gives the panel its own image, independent of the surface that goes out of scope.
        picture_ = surface.image().copy();
        Picture12->setPixmap(QPixmap::fromImage(picture_));
        Picture12->resize(picture_.size());
        // A new report always opens at its top.
        scroll_->verticalScrollBar()->setValue(0);
        raise();
        show();
        return;
    }

    // Everything is read before the job starts: a results file that cannot be
    // read sends no blank page to the printer and leaves no empty PDF.
    ReportData data;
    try {
        data = readReportData(state_);
    } catch (const DataError& e) {
        showError(e.message());
        return;
    }

    // On paper: one job per report, to the printer or, without one, to a PDF.
    std::unique_ptr<SystemPrintService> fallback;
    PrintService* printing = state_.services.printing;
    if (!printing) {
        fallback = std::make_unique<SystemPrintService>(state_.services.clock);
        printing = fallback.get();
    }
    // Only a student number in 1..kMaxStudent indexes the roster. Any other number leaves the job
    // title as "成績レポート_" with no name.
    const QString name = reportStudent >= 1 && reportStudent <= kMaxStudent
        ? trimSpaces(state_.roster.StudentNames[static_cast<size_t>(reportStudent)])
        : QString();
    std::unique_ptr<PrintJob> job = printing->startJob(QStringLiteral("成績レポート_") + name);
    drawReport(state_, request, data, *job);
    // The document is closed before its outcome is read and reported to the user.
    job->endDocument();
    if (state_.services.messages)
        tellPrintOutcome(*state_.services.messages, job->outcome());
}

} // namespace vc
