/*
 * Runs the level screen: one column per level with its marks, standards and a ranking or run list,
 * plus the views, report, teacher and overview panels. Form_Load builds the columns once for the
 * course's level count, and Form_Activate recomputes the statistics and refills the screen. The
 * view handlers (Option2_Click, Option1_Click, the Command*_Click fills) share settings_ and are
 * reached through ViewPanel signals. Columns scroll sideways through HScroll1. A column that is
 * out of view keeps its fill in pendingFills_ until scrolling reveals it. A level starts from its
 * button, its name label or a key, always through mayStart(), and busy_ gates the keys while the
 * screen is loading.
 */
#include "levelscreen/seisekitime1.h"

#include "drill/drillclock.h"
#include "drill/drillsession.h"
#include "drill/runstate.h"
#include "levelscreen/levelcolumn.h"
#include "levelscreen/overviewpanel.h"
#include "levelscreen/reportpanel.h"
#include "levelscreen/teacherpanel.h"
#include "levelscreen/viewpanel.h"
#include "platform/qtfonts.h"
#include "platform/qtscreenscale.h"
#include "platform/clock.h"
#include "platform/errors.h"
#include "platform/listorder.h"
#include "platform/messages.h"
#include "platform/twips.h"
#include "startup/appstate.h"
#include "startup/navigator.h"
#include "startup/screens.h"
#include "students/noticepage.h"
#include "students/roster.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QScrollBar>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>
#include <climits>

namespace vc {
namespace {

// Layout of the main panel in design pixels; the columns area is 14592 twips wide.
constexpr int kPanelWidth = 1024;
constexpr int kPanelHeight = 748;
constexpr int kColumnsLeft = 8;
constexpr int kColumnsTop = 80;
constexpr int kColumnsHeight = 460;
// The view panel sits 6 pixels below the columns, at 546, and the notice page 76 below that, at
// 622.
constexpr int kViewsTop = kColumnsTop + kColumnsHeight + 6;
constexpr int kNoticeTop = kViewsTop + 76;

// Inside a column.
constexpr int kNameHeight = 26;
constexpr int kButtonTop = 27;
constexpr int kButtonHeight = 30;
constexpr int kLineHeight = 18;
constexpr int kLinesTop = kButtonTop + kButtonHeight + 2;
// Six text lines and one heading line, each 19 pixels with its gap, take the list's top to 59 +
// 133 = 192.
constexpr int kListTop = kLinesTop + 7 * (kLineHeight + 1);

QLabel* makeLabel(QWidget* parent, const QString& name, int pixels, bool bold = false)
{
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setFont(uiFont(pixels, bold));
    return label;
}

QPushButton* makeButton(QWidget* parent, const QString& name, const QString& caption, int pixels)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    button->setFont(uiFont(pixels));
    return button;
}

// Names such as "Label3_4" carry the level number, and eventFilter relies on that "Label3_"
// prefix.
QString indexed(const char* name, int index) { return QStringLiteral("%1_%2").arg(QLatin1String(name)).arg(index); }

} // namespace

seisekitime1::seisekitime1(AppState& state, QWidget* parent) : QWidget(parent), state_(state)
{
    setObjectName(QStringLiteral("seisekitime1"));
    setWindowTitle(state_.course.SoftwareName);

    mainPanel_ = new QWidget(this);
    mainPanel_->setObjectName(QStringLiteral("mainPanel"));
    mainPanel_->resize(pxSize(kPanelWidth, kPanelHeight));

    buildTopBar();

    columnsArea_ = new QWidget(mainPanel_);
    columnsArea_->setObjectName(QStringLiteral("columnsArea"));
    // The width comes from twips rather than design pixels so that the column widths, also in
    // twips, divide it exactly.
    columnsArea_->setGeometry(px(kColumnsLeft), px(kColumnsTop), twipsToPixels(kColumnsAreaTwips), px(kColumnsHeight));

    // The view selectors, below the columns.
    views_ = new ViewPanel(mainPanel_);
    views_->move(px(kColumnsLeft), px(kViewsTop));
    Label5 = views_->Label5;
    Combo1 = views_->Combo1;
    Combo2 = views_->Combo2;
    Command17 = views_->Command17;
    Option2 = views_->Option2;
    Picture1 = views_->Picture1;
    Option1 = views_->Option1;
    // Each selector signal goes to the same handler a click on the control would run.
    connect(views_, &ViewPanel::kindChosen, this, &seisekitime1::Option2_Click);
    connect(views_, &ViewPanel::orderChosen, this, &seisekitime1::Option1_Click);
    connect(views_, &ViewPanel::gradeChosen, this, &seisekitime1::Combo1_Click);
    connect(views_, &ViewPanel::periodChosen, this, &seisekitime1::Combo2_Click);
    connect(views_, &ViewPanel::graphClicked, this, &seisekitime1::Command17_Click);

    WebBrowser2 = new QTextBrowser(mainPanel_);
    WebBrowser2->setObjectName(QStringLiteral("WebBrowser2"));
    WebBrowser2->setOpenLinks(false);
    // The notice page is 2% wider than the panel, 1044 pixels, and runs from 622 to the panel's
    // bottom, 126 pixels high.
    WebBrowser2->setGeometry(pxRect(0, kNoticeTop, static_cast<int>(kPanelWidth * 1.02), kPanelHeight - kNoticeTop));

    buildPanels();
    resize(mainPanel_->size());
}

void seisekitime1::buildTopBar()
{
    Label11 = makeLabel(mainPanel_, QStringLiteral("Label11"), 24, true);
    Label11->setGeometry(pxRect(8, 2, 380, 38));
    Label12 = makeLabel(mainPanel_, QStringLiteral("Label12"), 18);
    Label12->setGeometry(pxRect(396, 6, 220, 30));
    Label17 = makeLabel(mainPanel_, QStringLiteral("Label17"), 15);
    Label17->setGeometry(pxRect(620, 6, 110, 30));
    Label18 = makeLabel(mainPanel_, QStringLiteral("Label18"), 15, true);
    Label18->setGeometry(pxRect(734, 6, 170, 30));
    Command1 = makeButton(mainPanel_, QStringLiteral("Command1"), QStringLiteral("戻る(0)"), 15);
    Command1->setGeometry(pxRect(912, 4, 104, 34));

    Picture6 = new QWidget(mainPanel_);
    Picture6->setObjectName(QStringLiteral("Picture6"));
    Picture6->setGeometry(pxRect(8, 44, 110, 32));
    Command29 = makeButton(Picture6, QStringLiteral("Command29"), QStringLiteral("練習"), 15);
    Command29->setGeometry(pxRect(0, 0, 110, 32));
    Command33 = makeButton(mainPanel_, QStringLiteral("Command33"), QStringLiteral("一覧"), 15);
    Command33->setGeometry(pxRect(126, 44, 90, 32));
    Command8 = makeButton(mainPanel_, QStringLiteral("Command8"), QStringLiteral("データ処理"), 15);
    Command8->setGeometry(pxRect(224, 44, 120, 32));
    HScroll1 = new QScrollBar(Qt::Horizontal, mainPanel_);
    HScroll1->setObjectName(QStringLiteral("HScroll1"));
    // The bar spans from x 360 to 8 pixels short of the panel's right edge and stays hidden unless
    // Form_Load finds more columns than fit.
    HScroll1->setGeometry(pxRect(360, 50, kPanelWidth - 368, 22));
    HScroll1->hide();

    connect(Command1, &QPushButton::clicked, this, &seisekitime1::Command1_Click);
    connect(Command29, &QPushButton::clicked, this, &seisekitime1::Command29_Click);
    connect(Command33, &QPushButton::clicked, this, &seisekitime1::Command33_Click);
    connect(Command8, &QPushButton::clicked, this, &seisekitime1::Command8_Click);
    connect(HScroll1, &QScrollBar::valueChanged, this, &seisekitime1::HScroll1_Change);
}

void seisekitime1::buildPanels()
{
    // The report and overview panels cover exactly the columns area. The teacher panel is a 400 by
    // 280 box centred over it, 60 pixels below its top.
    const QRect over = columnsArea_->geometry();

    report_ = new ReportPanel(state_, mainPanel_);
    report_->setGeometry(over);
    // The lambdas read the grade selector and points order each time they are called, so the
    // report follows the screen's current view.
    report_->gradeFilter = [this] { return views_->gradeFilter(); };
    report_->pointsOrder = [this] {
        return settings_.pointsOrder == PointsOrder::Today ? RankingOrder::TodayPoints : RankingOrder::TotalPoints;
    };
    Picture11 = report_;
    List2 = report_->List2;
    List3 = report_->List3;
    Command24 = report_->Command24;
    Command18 = report_->Command18;

    teacher_ = new TeacherPanel(state_, mainPanel_);
    teacher_->setGeometry(over.x() + over.width() / 2 - px(200), over.y() + px(60), px(400), px(280));
    teacher_->gradeFilter = [this] { return views_->gradeFilter(); };
    Picture7 = teacher_;
    Command10 = teacher_->Command10;
    Command12 = teacher_->Command12;

    overview_ = new OverviewPanel(state_, mainPanel_);
    overview_->setGeometry(over);
    Picture4 = overview_;
    List6 = overview_->List6;
    Command32 = overview_->Command32;
    connect(overview_, &OverviewPanel::levelChosen, this, &seisekitime1::Command4_Click);

    // The wait cover, over the whole window.
    Picture2 = new QWidget(this);
    Picture2->setObjectName(QStringLiteral("Picture2"));
    auto* waitLayout = new QVBoxLayout(Picture2);
    waitLayout->addStretch(1);
    auto* waitText = new QLabel(QStringLiteral("Just a moment, please."), Picture2);
    waitText->setObjectName(QStringLiteral("Label16"));
    waitText->setFont(uiFont(30));
    waitText->setAlignment(Qt::AlignCenter);
    waitLayout->addWidget(waitText);
    ProgressBar1 = new QProgressBar(Picture2);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setTextVisible(false);
    ProgressBar1->setFixedSize(pxSize(480, 22));
    waitLayout->addWidget(ProgressBar1, 0, Qt::AlignHCenter);
    waitLayout->addStretch(1);
    ProgressBar1->hide();
}

// Clamping keeps loops over 1..levelCount() inside the columns and names even with a bad course
// count. A negative count gives no columns.
int seisekitime1::levelCount() const { return std::clamp<int>(state_.course.LevelCount, 0, kMaxLevelCount); }

bool seisekitime1::isPractice(int level) const { return isPracticeLevel(state_.LevelNames[static_cast<size_t>(level)]); }

void seisekitime1::buildColumn(int level)
{
    // Column index 0 is unused. Form_Load sizes columns to n + 1 before any column is built.
    LevelColumn& c = columns[static_cast<size_t>(level)];
    auto* frame = new QFrame(columnsArea_);
    frame->setObjectName(indexed("LevelColumn", level));
    frame->setFrameShape(QFrame::Box);
    setBackColor(frame, 0xFAFAFA);
    c.frame = frame;

    auto label = [&](const char* name, int pixels, bool bold = false) {
        QLabel* l = makeLabel(frame, indexed(name, level), pixels, bold);
        // The "index" property tells eventFilter which level a clicked name label belongs to.
        l->setProperty("index", level);
        return l;
    };
    c.Label1 = label("Label1", 18, true);
    c.Label1->setAlignment(Qt::AlignCenter);
    c.Label3 = label("Label3", 15, true);
    c.Label3->setAlignment(Qt::AlignCenter);
    c.Label3->setCursor(Qt::PointingHandCursor);
    c.Label2 = label("Label2", 12);
    c.Label19 = label("Label19", 12);
    c.Label7 = label("Label7", 12);
    c.Label8 = label("Label8", 12);
    c.Label14 = label("Label14", 13);
    c.Label15 = label("Label15", 13);
    c.Label9 = label("Label9", 12, true);
    c.Label10 = label("Label10", 12, true);
    c.Label10->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    c.List5 = new QListWidget(frame);
    c.List5->setObjectName(indexed("List5", level));
    c.List5->setProperty("index", level);
    c.List5->setFont(listFont(13));
    c.List5->setUniformItemSizes(true);
    c.Command4 = makeButton(frame, indexed("Command4", level), startCaption(level), 15);
    c.Command4->setProperty("index", level);
    // The red cover lies over the start button at the same geometry and stays hidden until
    // runBanEvaluation marks the level covered.
    c.Text1 = new QLineEdit(kBanCoverText, frame);
    c.Text1->setObjectName(indexed("Text1", level));
    c.Text1->setProperty("index", level);
    c.Text1->setReadOnly(true);
    c.Text1->setAlignment(Qt::AlignCenter);
    c.Text1->setFont(uiFont(15, true));
    c.Text1->setStyleSheet(pxStyle(QStringLiteral("QLineEdit { background: #ffe0e0; color: #c00000; border: 2px solid #c00000; }")));
    c.Text1->hide();

    const QString name = state_.LevelNames[static_cast<size_t>(level)];
    c.Label1->setText(QString::number(level));
    c.Label3->setText(name);
    c.Label3->setToolTip(name);
    if (const std::optional<unsigned> colour = levelNameColour(name, state_.course.GroupByThree, level))
        setBackColor(c.Label3, *colour);
    fillMarksAndPeriodLine(level);
    if (const StandardsRow* row = state_.standards.level(level))
        c.Label7->setText(standardsLine(*row));

    connect(c.Command4, &QPushButton::clicked, this, [this, level] { Command4_Click(level); });
    // Built in full-height form; Form_Activate then shortens practice columns.
    layOutColumn(level, false, 0);
}

void seisekitime1::layOutColumn(int level, bool topPartOnly, double heightTwips)
{
    LevelColumn& c = columns[static_cast<size_t>(level)];
    // In design pixels: the column's width comes in screen pixels.
    const int w = toDesignPixels(columnWidth_);
    // The level number takes the left 20% of the column's width and the name the rest: a width of
    // 100 gives 20 and 80.
    const int numberWidth = static_cast<int>(w * 0.2);
    c.Label1->setGeometry(pxRect(0, 0, numberWidth, kNameHeight));
    c.Label3->setGeometry(pxRect(numberWidth, 0, w - numberWidth, kNameHeight));
    c.Command4->setGeometry(pxRect(2, kButtonTop, w - 4, kButtonHeight));
    // Copying the button's geometry after it is set keeps the cover exactly over the button.
    c.Text1->setGeometry(c.Command4->geometry());
    QLabel* lines[] = {c.Label2, c.Label19, c.Label7, c.Label8, c.Label14, c.Label15};
    for (int k = 0; k < 6; ++k)
        lines[k]->setGeometry(pxRect(2, kLinesTop + k * (kLineHeight + 1), w - 4, kLineHeight));
    const int headingTop = kLinesTop + 6 * (kLineHeight + 1);
    c.Label9->setGeometry(pxRect(4, headingTop, w / 2 - 4, kLineHeight));
    c.Label10->setGeometry(pxRect(w / 2, headingTop, w / 2 - 4, kLineHeight));
    c.List5->setGeometry(pxRect(2, kListTop, w - 4, kColumnsHeight - kListTop - 2));

    // Only the number, name, button and cover stay in a top-only column.
    for (QWidget* part : std::initializer_list<QWidget*>{c.Label2, c.Label19, c.Label7, c.Label8, c.Label14, c.Label15, c.Label9, c.Label10})
        part->setVisible(!topPartOnly);
    // The list is hidden here but never shown here; callers show it for full columns after laying
    // them out.
    if (topPartOnly)
        c.List5->hide();
    // A top-only column takes its height from twips, and a full one is as tall as the columns
    // area.
    const int height = topPartOnly ? twipsToPixels(heightTwips) : px(kColumnsHeight);
    c.frame->resize(columnWidth_, height);
}

void seisekitime1::fillMarksAndPeriodLine(int level)
{
    LevelColumn& c = columns[static_cast<size_t>(level)];
    // The figures are always the current student's, whichever view is shown.
    const LevelFigures& f = state_.statistics.at(level, state_.CurrentStudentNumber);
    c.Label2->setText(runMarks(wholeRuns(f.todayRuns)));
    setBackColor(c.Label2, todayMarksColour(f.todayRuns));
    c.Label19->setText(runMarks(f.judgeRuns));
    setBackColor(c.Label19, periodMarksColour(f.judgeRuns));
    // The marks stay readable on the dark blue of a level run within the period.
    QPalette marks = c.Label19->palette();
    marks.setColor(QPalette::WindowText, f.judgeRuns >= 1 ? Qt::white : Qt::black);
    c.Label19->setPalette(marks);
    if (const StandardsRow* row = state_.standards.level(level))
        c.Label8->setText(periodLine(*row, f));
}

void seisekitime1::Form_Load()
{
    setBackColor(this, state_.SeasonBackColor);
    setBackColor(Picture2, state_.SeasonBackColor);
    Picture2->move(0, 0);

    const QString page = state_.paths.CourseFolder + QStringLiteral("PageSeisekisita.htm");
    QFile file(page);
    if (file.open(QIODevice::ReadOnly)) {
        WebBrowser2->setSearchPaths({state_.paths.CourseFolder});
        WebBrowser2->document()->setBaseUrl(QUrl::fromLocalFile(QFileInfo(page).absoluteFilePath()));
        // A missing notice page leaves the browser empty instead of failing.
        WebBrowser2->setHtml(decodeHtmlPage(file.readAll()));
    } else {
        WebBrowser2->clear();
    }

    const int n = levelCount();
    // The column width depends on how many levels there are, so it must be set before any column
    // is built or placed.
    columnWidth_ = twipsToPixels(columnWidthTwips(n));
    if (columnsScroll(n)) {
        // Signals are blocked while the range and value are set, because HScroll1_Change would
        // place columns that are not built yet.
        const QSignalBlocker quiet(HScroll1);
        HScroll1->setRange(1, scrollMaximum(n));
        HScroll1->setPageStep(1);
        HScroll1->setValue(1);
        HScroll1->show();
    } else {
        HScroll1->hide();
    }
    firstVisible_ = 1;

    views_->fillSelectors(state_.SelectedGradeFilter);
    settings_.period = kDefaultPeriod;

    // Reassigning drops any columns from an earlier load, with index 0 left empty.
    columns.assign(static_cast<size_t>(n) + 1, LevelColumn{});
    buttons_ = StartButtons(n);
    // Columns are built before the event filter goes on, so their labels and buttons get it.
    // Widgets made after this point are not filtered.
    for (int i = 1; i <= n; ++i)
        buildColumn(i);
    placeColumns();

    // Keys reach the screen before its controls, wherever the focus is.
    for (QWidget* child : findChildren<QWidget*>())
        child->installEventFilter(this);

    // The cover is raised over the freshly built screen until Form_Activate has filled it.
    Picture2->setGeometry(rect());
    Picture2->raise();
    showMainScreen(this);
}

void seisekitime1::Form_Activate()
{
    // ending_ is set by failWith; once the program is quitting, activation does nothing more.
    if (ending_)
        return;
    const int n = levelCount();
    const QString name = state_.CurrentStudentName;

    // The practice button shows only when PracticePanelFlag is 1. Data processing and report
    // printing depend on the student's name.
    Picture6->setVisible(state_.PracticePanelFlag == 1);
    Command8->setVisible(isTeacher(name));
    Command24[1]->setVisible(showsReportPrint(name));

    // With no clock service, the time since midnight counts as 0.
    const double now = state_.services.clock ? state_.services.clock->secondsSinceMidnight() : 0.0;
    Label17->setText(minutesSinceLoginText(wholeMinutesSinceLogin(state_.LoginTime, now)));
    QFont title = Label11->font();
    title.setPointSizeF(scaledPoints(titlePointSize(state_.course.SoftwareName)));
    Label11->setFont(title);
    Label11->setText(state_.course.SoftwareName);
    Label12->setText(state_.CurrentStudentClass + u' ' + trimSpaces(name));

    // busy_ 0 makes Form_KeyPress ignore keys until the screen is filled below.
    busy_ = 0;
    showWaitCover();

    try {
        // Without a clock the statistics are not recomputed, and the previous figures are used.
        if (state_.services.clock)
            computeStatistics(state_.paths.CourseFolder, state_.standards, *state_.services.clock, state_.loadedResults,
                              state_.statistics);
    } catch (const DataError& e) {
        // A statistics failure ends the program through failWith.
        failWith(e.message());
        return;
    }

    const int total = todayTotal(state_.statistics, state_.CurrentStudentNumber);
    Label18->setText(todayTotalText(total));

    // The points view in cumulative order. The view-kind handler only clears
    // the screen while the suppress flag is set; the ranking is filled here.
    ProgressBar1->setMaximum(n);
    // With suppress set, Option2_Click only hides the lists and shows the cover, then returns. The
    // ranking comes from fillPointsRankings two steps later.
    settings_.suppress = true;
    views_->checkKindQuietly(1);
    Option2_Click(1);
    settings_.suppress = false;
    Combo2->hide();
    settings_.viewKind = ViewKind::Points;
    views_->checkOrderQuietly(1);
    fillPointsRankings(PointsOrder::Total);
    views_->setOrderCaptions(activationOrderCaptions());
    Option1[3]->setEnabled(true);
    Picture1->setEnabled(true);
    Command1->setEnabled(true);

    for (int i = 1; i <= n; ++i) {
        LevelColumn& c = columns[static_cast<size_t>(i)];
        const LevelFigures& f = state_.statistics.at(i, state_.CurrentStudentNumber);
        // A practice level's standards row is set to 600 for both its target and minimum time on
        // each activation, and its column shows only its top part.
        if (isPractice(i)) {
            if (StandardsRow* row = state_.standards.level(i)) {
                row->targetTime = 600;
                row->minimumTime = 600;
            }
            layOutColumn(i, true, kPracticeColumnTwips);
        } else {
            layOutColumn(i, false, 0);
            c.List5->show();
        }
        fillMarksAndPeriodLine(i);
        setBackColor(c.Label7, kColourLightGrey);
        setBackColor(c.Label8, kColourLightGrey);
        // Every button is enabled here, and runBanEvaluation then decides which stay enabled or
        // get covered.
        buttons_.enabled[static_cast<size_t>(i)] = true;
        c.Label14->setText(todayLine(f));
        c.Label15->setText(totalsLine(f));
    }

    runBanEvaluation();

    hideWaitCover();
    // processEvents lets the uncovered screen paint. Events handled there may end the program, so
    // ending_ is checked again before keys are enabled.
    QCoreApplication::processEvents();
    if (ending_)
        return;
    busy_ = 1;

    // The hint is shown at most once: FirstVisitFlag is cleared before it appears.
    if (firstVisitHintDue(state_.FirstVisitFlag, state_.PracticePanelFlag, total)) {
        state_.FirstVisitFlag = 0;
        if (state_.services.messages)
            state_.services.messages->show(kFirstVisitHint, state_.course.SoftwareName, MessageService::Buttons::Ok,
                                           MessageService::Icon::Information);
    }
}

void seisekitime1::failWith(const QString& message)
{
    // ending_ is set before the message so that any activation reached while the message box runs
    // returns at once.
    ending_ = true;
    if (state_.services.messages)
        state_.services.messages->show(message, QStringLiteral("エラー"), MessageService::Buttons::Ok, MessageService::Icon::Critical);
    if (state_.services.navigator)
        state_.services.navigator->quitProgram(1);
}

void seisekitime1::showWaitCover()
{
    Picture2->setGeometry(rect());
    Picture2->raise();
    Picture2->show();
}

void seisekitime1::hideWaitCover()
{
    Picture2->hide();
    ProgressBar1->hide();
}

void seisekitime1::hideAllLists()
{
    for (int i = 1; i <= levelCount(); ++i)
        columns[static_cast<size_t>(i)].List5->hide();
}

void seisekitime1::resetHeadings()
{
    for (int i = 1; i <= levelCount(); ++i) {
        LevelColumn& c = columns[static_cast<size_t>(i)];
        c.Label9->setText(kHeadingToday);
        c.Label10->setText(kHeadingSoFar);
        // Clearing pendingFills_ here drops deferred fills from the previous view, so they cannot
        // overwrite the new lists when their columns scroll into view.
        c.List5->clear();
    }
    pendingFills_.clear();
}

void seisekitime1::clearListSelections()
{
    for (int i = 1; i <= levelCount(); ++i)
        columns[static_cast<size_t>(i)].List5->clearSelection();
}

void seisekitime1::runBanEvaluation()
{
    const int n = levelCount();
    // The names run from index 0 to n, so the ban check can index them by level number.
    std::vector<QString> names(state_.LevelNames.begin(), state_.LevelNames.begin() + n + 1);
    const BanInput input{state_.standards, state_.statistics, state_.CurrentStudentNumber, isTeacher(state_.CurrentStudentName), names};
    // evaluateBan fills buttons_.enabled and buttons_.covered per level. The returned value is
    // kept in state for other screens.
    state_.targetLevelCleared = evaluateBan(input, buttons_);
    for (int i = 1; i <= n; ++i) {
        LevelColumn& c = columns[static_cast<size_t>(i)];
        c.Command4->setEnabled(buttons_.enabled[static_cast<size_t>(i)]);
        const bool covered = buttons_.covered[static_cast<size_t>(i)];
        c.Text1->setVisible(covered);
        if (covered) {
            c.Text1->setText(kBanCoverText);
            // The cover is raised so it stays above the button it hides.
            c.Text1->raise();
        }
    }
}

void seisekitime1::placeColumns()
{
    const int n = levelCount();
    for (int i = 1; i <= n; ++i) {
        // With a column width of 120 and firstVisible_ 3, level 3 sits at 0 and level 5 at 240.
        // Level 1 would be at -240, so it is moved to the right edge.
        int x = (i - firstVisible_) * columnWidth_;
        // Columns before the first visible one wait out of sight on the right.
        if (x < 0)
            x = columnsArea_->width();
        columns[static_cast<size_t>(i)].frame->move(x, 0);
    }
}

void seisekitime1::HScroll1_Change()
{
    // The bar's value maps to the first level shown. Any pending fills for columns now in view run
    // after the move.
    firstVisible_ = vc::firstVisibleLevel(HScroll1->value(), levelCount());
    placeColumns();
    fillColumnsInView();
}

// ---- Starting a level -------------------------------------------------------

void seisekitime1::startLevel(int level)
{
    state_.CurrentLevel = static_cast<qint16>(level);
    busy_ = 0;
    // busy_ drops to 0 so no further key starts another level while the drill opens.
    startDrill(state_);
}

// The cover bans the level on every path, not only the mouse on the button.
bool seisekitime1::mayStart(int level) const
{
    // An open teacher panel blocks every start, as do a level outside 1..levelCount() or a
    // disabled or covered button.
    if (level < 1 || level > levelCount() || Picture7->isVisible())
        return false;
    const LevelColumn& c = columns[static_cast<size_t>(level)];
    return c.Command4->isEnabled() && !buttons_.covered[static_cast<size_t>(level)];
}

void seisekitime1::Command4_Click(int level)
{
    if (!mayStart(level))
        return;
    // The cover is shown and painted by processEvents before the drill starts. A name-label click
    // in Label3_Click skips it.
    showWaitCover();
    state_.CurrentLevel = static_cast<qint16>(level);
    QCoreApplication::processEvents();
    startLevel(level);
}

void seisekitime1::Label3_Click(int level)
{
    if (mayStart(level))
        startLevel(level);
}

bool seisekitime1::Form_KeyPress(const QString& text)
{
    if (busy_ == 0 || text.size() != 1)
        return false;
    const QChar key = text.at(0);
    int level = 0;
    // Keys '1'..'9' give levels 1 to 9, and lowercase 'a'..'d' give 10 to 13, so 'c' is level 12.
    // Uppercase letters fall through unhandled.
    if (key >= u'1' && key <= u'9')
        level = key.unicode() - u'0';
    else if (key >= u'a' && key <= u'd')
        level = 10 + (key.unicode() - u'a');
    else if (key == u'0') {
        if (Command1->isEnabled())
            Command1_Click();
        // '0' is always consumed, even when the back button is disabled.
        return true;
    } else {
        return false;
    }
    // A digit or letter beyond the level count is consumed without starting anything, and mayStart
    // checks the rest.
    if (level <= levelCount())
        Command4_Click(level);
    return true;
}

void seisekitime1::Command1_Click()
{
    showWaitCover();
    // The cover is painted before the name-selection screen opens.
    QCoreApplication::processEvents();
    if (state_.services.navigator)
        state_.services.navigator->openNameSelection();
}

// ---- Panels -----------------------------------------------------------------

void seisekitime1::Command29_Click()
{
    if (state_.services.navigator)
        state_.services.navigator->openFlashCards();
}

void seisekitime1::Command8_Click() { teacher_->open(); }

void seisekitime1::Command10_Click(int index) { teacher_->Command10_Click(index); }

void seisekitime1::Command12_Click() { teacher_->Command12_Click(); }

void seisekitime1::Command33_Click() { overview_->open(levelCount()); }

void seisekitime1::Command31_Click() { overview_->Command31_Click(levelCount()); }

void seisekitime1::Command32_Click() { overview_->Command32_Click(); }

void seisekitime1::List6_DblClick(int row)
{
    // A row of -1, for no row, is ignored. Row 0 starts level 1.
    if (row >= 0)
        Command4_Click(row + 1);
}

void seisekitime1::Command17_Click() { report_->Command17_Click(); }

void seisekitime1::Command18_Click() { report_->Command18_Click(); }

// ---- Views ------------------------------------------------------------------

void seisekitime1::Option2_Click(int index)
{
    Command17->hide();
    Picture11->hide();
    Command1->setEnabled(false);
    hideAllLists();
    showWaitCover();
    QCoreApplication::processEvents();
    // Under suppress, the cover stays shown and Command1 stays disabled: Form_Activate undoes both
    // after filling the view itself.
    if (settings_.suppress)
        return;

    switch (index) {
    case 0:
        views_->setOrderCaptions(timeOrderCaptions());
        Option1[3]->setEnabled(true);
        settings_.viewKind = ViewKind::Time;
        Option1_Click(views_->selectedOrder());
        break;
    case 1: {
        Combo2->hide();
        views_->setOrderCaptions(pointsOrderCaptions());
        Option1[3]->setEnabled(true);
        settings_.viewKind = ViewKind::Points;
        QCoreApplication::processEvents();
        // In the points view, orders 1 and 2 pick total or today's points. Any other order keeps
        // the stored points order, and Option1_Click then shows the period list for 3.
        const int j = views_->selectedOrder();
        if (j == 1)
            settings_.pointsOrder = PointsOrder::Total;
        else if (j == 2)
            settings_.pointsOrder = PointsOrder::Today;
        Option1_Click(j);
        break;
    }
    case 2:
        Command17->show();
        Combo2->hide();
        // The personal view fills the lists through Command16_Click, which also uncovers the
        // screen.
        Command16_Click();
        break;
    default:
        break;
    }
}

void seisekitime1::Option1_Click(int index)
{
    Command1->setEnabled(false);
    hideAllLists();
    showWaitCover();
    Combo2->hide();
    Picture1->setEnabled(false);
    QCoreApplication::processEvents();

    // A view kind never chosen counts as the time view.
    if (settings_.viewKind == ViewKind::Unset)
        settings_.viewKind = ViewKind::Time;
    if (settings_.viewKind == ViewKind::Time) {
        // In the time view, 1 is best times, 2 today's runs and 3 the runs within the chosen
        // period.
        if (index == 1)
            Command6_Click();
        else if (index == 2)
            Command5_Click();
        else if (index == 3)
            Command7_Click();
    } else {
        if (settings_.pointsOrder == PointsOrder::Unset)
            settings_.pointsOrder = PointsOrder::Total;
        if (index == 1)
            fillPointsRankings(PointsOrder::Total);
        else if (index == 2)
            fillPointsRankings(PointsOrder::Today);
        else if (index == 3)
            Command7_Click();
        Picture1->setEnabled(true);
    }
    Command1->setEnabled(true);
    // Every branch ends here, so the ban covers, column heights and cover are reset whatever order
    // was chosen.
    afterViewChange(kPracticeColumnShortTwips);
}

void seisekitime1::afterViewChange(double practiceHeightTwips)
{
    runBanEvaluation();
    for (int i = 1; i <= levelCount(); ++i) {
        if (isPractice(i)) {
            layOutColumn(i, true, practiceHeightTwips);
        } else {
            layOutColumn(i, false, 0);
            columns[static_cast<size_t>(i)].List5->show();
        }
    }
    hideWaitCover();
}

void seisekitime1::fillPointsRankings(PointsOrder order)
{
    settings_.pointsOrder = order;
    Label5->setText(order == PointsOrder::Today ? kHeadlineTodayPoints : kHeadlineTotalPoints);
    const int n = levelCount();
    ProgressBar1->setRange(0, n);
    ProgressBar1->setValue(0);
    ProgressBar1->show();
    // The ranking roster is rebuilt once for the current grade filter. Each level's fill, whether
    // run now or later, reads rankingRoster_ as it stands at that moment.
    rankingRoster_ = rankingRoster(state_, views_->gradeFilter());
    for (int i = 1; i <= n; ++i) {
        Command3_Click(i);
        ProgressBar1->setValue(i);
    }
}

void seisekitime1::Command6_Click()
{
    Label5->setText(kHeadlineBestTime);
    resetHeadings();
    const int n = levelCount();
    ProgressBar1->setRange(0, n);
    ProgressBar1->setValue(0);
    ProgressBar1->show();
    rankingRoster_ = rankingRoster(state_, views_->gradeFilter());
    for (int i = 1; i <= n; ++i) {
        // Practice levels get no best-time ranking, only the short top part.
        if (isPractice(i))
            layOutColumn(i, true, kPracticeColumnShortTwips);
        else
            Command3_Click(i);
        ProgressBar1->setValue(i);
    }
    clearListSelections();
    Picture1->setEnabled(true);
}

void seisekitime1::Command3_Click(int level)
{
    LevelColumn& c = columns[static_cast<size_t>(level)];
    c.Label9->setText(kHeadingToday);
    c.Label10->setText(kHeadingSoFar);
    RankingOrder order = RankingOrder::BestTime;
    if (settings_.viewKind == ViewKind::Points)
        order = settings_.pointsOrder == PointsOrder::Today ? RankingOrder::TodayPoints : RankingOrder::TotalPoints;
    // processEvents keeps the progress bar painting between levels.
    QCoreApplication::processEvents();
    fillWhenSeen(level, [this, level, order] { fillRankingColumn(level, order); });
}

void seisekitime1::fillRankingColumn(int level, RankingOrder order)
{
    LevelColumn& c = columns[static_cast<size_t>(level)];
    fillRankingFigures(state_, level, rankingRoster_);
    const QStringList lines = listOrderedLines(rankLevel(rankingRoster_, order));
    c.List5->clear();
    c.List5->addItems(lines);
    const int above = rowAboveOwnLine(lines);
    if (above >= 0) {
        // Making the row above the student's own line current and scrolling it to the top shows
        // the student's line near the top. The selection is then cleared so no row stays
        // highlighted.
        c.List5->setCurrentRow(above);
        c.List5->scrollToItem(c.List5->item(above), QAbstractItemView::PositionAtTop);
    }
    c.List5->clearSelection();
}

bool seisekitime1::isColumnInView(int level) const
{
    // Uses the same position formula as placeColumns, so a column counts as visible exactly when
    // it lies at or right of the area's left edge and starts inside its width.
    const int x = (level - firstVisible_) * columnWidth_;
    return x >= 0 && x < columnsArea_->width();
}

void seisekitime1::fillWhenSeen(int level, std::function<void()> fill)
{
    if (pendingFills_.size() <= static_cast<size_t>(level))
        pendingFills_.resize(static_cast<size_t>(level) + 1);
    if (isColumnInView(level)) {
        // A fill run now also drops any older deferred fill for the level, and a deferred one
        // replaces it, so only the newest fill for a level ever runs.
        pendingFills_[static_cast<size_t>(level)] = nullptr;
        fill();
    } else {
        pendingFills_[static_cast<size_t>(level)] = std::move(fill);
    }
}

void seisekitime1::fillColumnsInView()
{
    for (size_t i = 1; i < pendingFills_.size() && i <= static_cast<size_t>(levelCount()); ++i) {
        if (pendingFills_[i] && isColumnInView(static_cast<int>(i))) {
            // The fill is moved out and its slot cleared before it runs, so a fill that defers
            // again is not lost or run twice.
            const std::function<void()> fill = std::move(pendingFills_[i]);
            pendingFills_[i] = nullptr;
            fill();
        }
    }
}

void seisekitime1::showRunList(RunList list)
{
    resetHeadings();
    Label5->setText(runListHeadline(list));
    const RunListRequest request{list, settings_.viewKind == ViewKind::Unset ? ViewKind::Time : settings_.viewKind,
                                 settings_.period, views_->gradeFilter()};
    ScanProgress progress;
    progress.range = [this](qint64 maximum) {
        // QProgressBar takes an int, so record counts above INT_MAX are capped.
        ProgressBar1->setRange(0, static_cast<int>(std::min<qint64>(maximum, INT_MAX)));
        ProgressBar1->setValue(0);
        ProgressBar1->show();
    };
    progress.value = [this](qint64 record) { ProgressBar1->setValue(static_cast<int>(std::min<qint64>(record, INT_MAX))); };
    std::vector<QStringList> lines;
    try {
        lines = runListLines(state_, request, progress);
    } catch (const DataError& e) {
        // The lists stay empty; the student can go on with the other views.
        if (state_.services.messages)
            state_.services.messages->show(e.message(), QStringLiteral("エラー"), MessageService::Buttons::Ok,
                                           MessageService::Icon::Warning);
    }
    if (list == RunList::Period)
        report_->reportPeriod = periodDays(request.period, state_.services.clock ? state_.services.clock->today() : QDate::currentDate());
    // lines is indexed by level, and levels beyond its size get nothing.
    for (int i = 1; i <= levelCount() && static_cast<size_t>(i) < lines.size(); ++i) {
        // Each fill captures its own copy of the level's lines. mutable lets it sort that copy
        // when it finally runs.
        fillWhenSeen(i, [this, i, level = lines[static_cast<size_t>(i)]]() mutable {
            sortListTexts(level);
            QListWidget* list = columns[static_cast<size_t>(i)].List5;
            list->addItems(level);
            list->clearSelection();
        });
    }
    clearListSelections();
}

void seisekitime1::Command5_Click()
{
    showRunList(RunList::Today);
    Picture1->setEnabled(true);
}

void seisekitime1::Command7_Click()
{
    showRunList(RunList::Period);
    Picture1->setEnabled(true);
    Combo2->show();
}

void seisekitime1::Command16_Click()
{
    // Prepares the report panel for the student's own report.
    QStringList students;
    try {
        // An unreadable roster ends the program, not just this view.
        readRosterForResults(state_, students);
    } catch (const DataError& e) {
        failWith(e.message());
        return;
    }
    sortListTexts(students);
    report_->prepare(students, levelCount());
    // The personal period is set after prepare(), and showRunList for the personal list leaves it
    // unchanged.
    report_->reportPeriod = kPersonalPeriodDays;

    showRunList(RunList::Personal);
    hideWaitCover();
    runBanEvaluation();
    for (int i = 1; i <= levelCount(); ++i) {
        if (isPractice(i)) {
            layOutColumn(i, true, kPracticeColumnTwips);
        } else {
            layOutColumn(i, false, 0);
            columns[static_cast<size_t>(i)].List5->show();
        }
    }
    Command1->setEnabled(true);
}

void seisekitime1::Combo1_Click()
{
    // A grade change redraws the time view when that kind is checked. From any other kind,
    // including the personal view, it switches to points.
    if (Option2[0]->isChecked()) {
        Option2_Click(0);
    } else {
        // A grade chosen in the personal-times view shows the points view.
        views_->checkKindQuietly(1);
        Option2_Click(1);
    }
    // Focus goes to level 1's start button, so the next key press reaches the screen and not the
    // combo box.
    if (levelCount() >= 1)
        columns[1].Command4->setFocus();
}

void seisekitime1::Combo2_Click()
{
    // The period matters only to the period list, so a change while another order is checked is
    // ignored.
    if (!Option1[3]->isChecked())
        return;
    settings_.period = periodOfItem(Combo2->currentIndex());
    Option1_Click(3);
}

// ---- Events -----------------------------------------------------------------

void seisekitime1::keyPressEvent(QKeyEvent* event)
{
    if (Form_KeyPress(event->text()))
        return;
    // Keys Form_KeyPress does not consume go on to the default handling.
    QWidget::keyPressEvent(event);
}

bool seisekitime1::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        if (Form_KeyPress(static_cast<QKeyEvent*>(event)->text()))
            return true;
    } else if (event->type() == QEvent::MouseButtonRelease) {
        // Only labels named "Label3_…", the level names, start a level on mouse release, using the
        // level stored in their "index" property.
        if (auto* label = qobject_cast<QLabel*>(watched); label && label->objectName().startsWith(QStringLiteral("Label3_"))) {
            Label3_Click(label->property("index").toInt());
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void seisekitime1::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The fixed-size panel is centred in the window and pinned to the top-left corner when the
    // window is smaller than it.
    mainPanel_->move(std::max(0, (width() - mainPanel_->width()) / 2), std::max(0, (height() - mainPanel_->height()) / 2));
    Picture2->setGeometry(rect());
}

} // namespace vc
