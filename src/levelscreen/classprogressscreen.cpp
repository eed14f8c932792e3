/*
 * Builds and runs the class progress screen: a filter bar, a legend, a table view over a
 * ClassProgressModel, and print, CSV and back buttons. Form_Load runs a statistics pass, fills the
 * grade filter from the shared state, and rebuilds the model's table for that grade. The idle
 * filter and the name-order button change only the model's view of that table. A click on a row or
 * its header lays a ReportPanel over the table area, and a ReportWatcher disables the screen's
 * controls while it is shown. Printing and CSV export both take the model's table together with
 * its shown rows.
 */
#include "levelscreen/classprogressscreen.h"

#include "levelscreen/classprogressmodel.h"
#include "levelscreen/classprogressprint.h"
#include "levelscreen/levelcolumn.h"
#include "levelscreen/reportpanel.h"
#include "platform/clock.h"
#include "platform/errors.h"
#include "platform/listorder.h"
#include "platform/messages.h"
#include "platform/qtfonts.h"
#include "platform/qtscreenscale.h"
#include "platform/qtchoice.h"
#include "platform/twips.h"
#include "printing/printjob.h"
#include "startup/appstate.h"
#include "startup/navigator.h"
#include "startup/screens.h"
#include "students/roster.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStandardPaths>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>
#include <functional>
#include <memory>

namespace vc {
namespace {

// Pixel widths, before px() scaling, of the totals columns at the start of the table. Form_Load
// applies them once the model has its table.
constexpr int kTotalsWidths[kProgressTotals] = {56, 56, 76, 100, 76};
constexpr int kLevelWidth = 64;
// Row height is shared by the table and the legend marks, so a legend mark looks like one cell.
constexpr int kRowHeight = 24;
constexpr int kStudentWidth = 190;
const QString kCsvTitle = QStringLiteral("CSV保存");

// Hides or shows the controls behind the report while it is up, so its own
// "戻る" is the only way back to the table.
class ReportWatcher : public QObject {
public:
    // The callback gets true when the watched widget is shown and false when it is hidden.
    ReportWatcher(QObject* parent, std::function<void(bool)> shown) : QObject(parent), shown_(std::move(shown)) {}
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show || event->type() == QEvent::Hide)
            shown_(event->type() == QEvent::Show);
        // The event is always passed on, so the watcher never stops the report from showing or
        // hiding.
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void(bool)> shown_;
};

} // namespace

ClassProgressScreen::ClassProgressScreen(AppState& state, QWidget* parent) : QWidget(parent), state_(state)
{
    setObjectName(QStringLiteral("ClassProgress"));
    setWindowTitle(kClassProgressTitle);
    // Default export folder under the user's documents location. setExportFolder can replace it
    // before the CSV button is used.
    exportFolder_ = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + QStringLiteral("/Vocarimo");

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(pxMargins(12, 8, 12, 8));
    layout->setSpacing(px(6));

    auto* top = new QHBoxLayout;
    title = new QLabel(kClassProgressTitle, this);
    title->setObjectName(QStringLiteral("title"));
    title->setFont(uiFont(22, true));
    top->addWidget(title);
    top->addSpacing(px(16));
    auto* course = new QLabel(state_.course.SoftwareName, this);
    course->setObjectName(QStringLiteral("courseTitle"));
    course->setFont(uiFont(17));
    top->addWidget(course);
    top->addStretch(1);
    auto* gradeCaption = new QLabel(QStringLiteral("学年"), this);
    gradeCaption->setFont(uiFont(15));
    top->addWidget(gradeCaption);
    gradeFilter = new QComboBox(this);
    gradeFilter->setObjectName(QStringLiteral("gradeFilter"));
    gradeFilter->setFont(uiFont(15));
    gradeFilter->setMinimumWidth(px(130));
    top->addWidget(gradeFilter);
    top->addSpacing(px(12));
    idleFilter = new QCheckBox(kIdleFilterText, this);
    idleFilter->setObjectName(QStringLiteral("idleFilter"));
    idleFilter->setFont(uiFont(15));
    fixAtCaptionSize(idleFilter);
    top->addWidget(idleFilter);
    top->addSpacing(px(12));
    nameOrder = new QPushButton(QStringLiteral("名簿順"), this);
    nameOrder->setObjectName(QStringLiteral("nameOrder"));
    nameOrder->setFont(uiFont(15));
    top->addWidget(nameOrder);
    top->addSpacing(px(12));
    shownCount = new QLabel(this);
    shownCount->setObjectName(QStringLiteral("shownCount"));
    shownCount->setFont(uiFont(15));
    top->addWidget(shownCount);
    layout->addLayout(top);

    layout->addWidget(buildLegend());

    tableArea_ = new QWidget(this);
    tableArea_->setObjectName(QStringLiteral("tableArea"));
    auto* tableLayout = new QVBoxLayout(tableArea_);
    tableLayout->setContentsMargins(0, 0, 0, 0);
    model_ = new ClassProgressModel(this);
    table = new QTableView(tableArea_);
    table->setObjectName(QStringLiteral("progressTable"));
    table->setFont(listFont(14));
    table->setModel(model_);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setWordWrap(false);
    table->setCornerButtonEnabled(false);
    // Fixed heights: the view then never measures 5000 rows.
    table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Fixed section sizes use px() so rows follow the screen scale without measuring content.
    table->verticalHeader()->setDefaultSectionSize(px(kRowHeight));
    // Student labels sit in the vertical header, so its width is the student column's width.
    table->verticalHeader()->setFixedWidth(px(kStudentWidth));
    table->verticalHeader()->setFont(uiFont(14));
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    table->horizontalHeader()->setDefaultSectionSize(px(kLevelWidth));
    table->horizontalHeader()->setFont(uiFont(12));
    table->horizontalHeader()->setMinimumHeight(px(58));
    table->horizontalHeader()->setSortIndicatorShown(true);
    // No column is sorted at first: the name list's order.
    table->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    // Enabling sorting sorts at once by the indicator's section, which is set to -1 just above.
    table->setSortingEnabled(true);
    tableLayout->addWidget(table);
    layout->addWidget(tableArea_, 1);
    // Lets eventFilter follow the table area's resizes and keep the report laid over it.
    tableArea_->installEventFilter(this);

    // The report is a child of the table area, so it covers the table and not the filter bar or
    // the buttons.
    report = new ReportPanel(state_, tableArea_);
    // The report reads the grade text each time it needs it, so later filter changes reach it.
    report->gradeFilter = [this] { return gradeFilter->currentText(); };
    report->pointsOrder = [] { return RankingOrder::TotalPoints; };
    // The null check matters because the buttons are created further down. A show or hide before
    // then would otherwise reach a null pointer.
    report->installEventFilter(new ReportWatcher(this, [this](bool shown) {
        for (QWidget* w : std::initializer_list<QWidget*>{gradeFilter, idleFilter, nameOrder, printButton, csvButton, backButton})
            if (w)
                w->setEnabled(!shown);
    }));

    auto* bottom = new QHBoxLayout;
    auto* hint = new QLabel(QStringLiteral("生徒の行をクリックすると、その生徒の成績レポートを表示します"), this);
    hint->setFont(uiFont(14));
    bottom->addWidget(hint);
    bottom->addStretch(1);
    // The geometry given here is replaced by the layout. The minimum size set below is what keeps
    // the buttons at 130 by 40.
    printButton = makeButton(this, QStringLiteral("printButton"), QStringLiteral("印刷"), {0, 0, 130, 40});
    csvButton = makeButton(this, QStringLiteral("csvButton"), kCsvTitle, {0, 0, 130, 40});
    backButton = makeButton(this, QStringLiteral("backButton"), QStringLiteral("戻る"), {0, 0, 130, 40});
    for (QPushButton* b : {printButton, csvButton, backButton}) {
        b->setMinimumSize(pxSize(130, 40));
        bottom->addWidget(b);
    }
    layout->addLayout(bottom);

    // activated is emitted only for a user choice, so setCurrentIndex in Form_Load does not
    // rebuild a second time.
    connect(gradeFilter, &QComboBox::activated, this, [this] { gradeFilter_Click(); });
    connect(idleFilter, &QCheckBox::toggled, this, [this] { idleFilter_Click(); });
    connect(nameOrder, &QPushButton::clicked, this, &ClassProgressScreen::nameOrder_Click);
    connect(table, &QTableView::clicked, this, [this](const QModelIndex& i) { table_Click(i.row(), i.column()); });
    // A header click passes column -1 for no level column. table_Click then falls back to level 1
    // when levelColumn gives a negative value.
    connect(table->verticalHeader(), &QHeaderView::sectionClicked, this, [this](int row) { table_Click(row, -1); });
    connect(printButton, &QPushButton::clicked, this, &ClassProgressScreen::printButton_Click);
    connect(csvButton, &QPushButton::clicked, this, &ClassProgressScreen::csvButton_Click);
    connect(backButton, &QPushButton::clicked, this, &ClassProgressScreen::backButton_Click);
    resize(pxSize(1024, 748));
}

QWidget* ClassProgressScreen::buildLegend()
{
    auto* legend = new QWidget(this);
    legend->setObjectName(QStringLiteral("legend"));
    auto* row = new QHBoxLayout(legend);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(px(6));
    for (const ProgressLegendEntry& e : progressLegend()) {
        // Each mark is sized like a table cell and coloured like one, matching the printed legend.
        auto* mark = new QLabel(e.mark, legend);
        mark->setFont(listFont(14));
        mark->setAlignment(Qt::AlignCenter);
        mark->setFixedSize(pxSize(kLevelWidth, kRowHeight));
        mark->setFrameShape(QFrame::Box);
        setBackColor(mark, e.colour);
        // A QLabel paints no background of its own unless autoFillBackground is on.
        mark->setAutoFillBackground(true);
        row->addWidget(mark);
        auto* text = new QLabel(e.text, legend);
        text->setFont(uiFont(14));
        row->addWidget(text);
        row->addSpacing(px(14));
    }
    row->addStretch(1);
    legend->setToolTip(QStringLiteral("見出しの「合格○人」は、表に出ている生徒のうちそのレベルに合格した人数"));
    return legend;
}

void ClassProgressScreen::Form_Load()
{
    setBackColor(this, state_.SeasonBackColor);
    // Without a clock no statistics pass runs, and the table shows the figures already in
    // state_.statistics.
    if (state_.services.clock) {
        try {
            computeStatistics(state_.paths.CourseFolder, state_.standards, *state_.services.clock, state_.loadedResults,
                              state_.statistics);
        } catch (const DataError& e) {
            // The table shows the last pass's figures; the teacher can still go back.
            showError(e.message());
        }
    }
    // The filter list is rebuilt on each load, so an item left from an earlier visit does not
    // linger.
    gradeFilter->clear();
    gradeFilter->addItems(gradeFilters());
    // The level screen's filter; one the box does not offer lists everybody.
    const int chosen = gradeFilter->findText(state_.SelectedGradeFilter);
    gradeFilter->setCurrentIndex(chosen >= 0 ? chosen : 0);
    // The table is rebuilt before the column widths are set, so the totals sections exist when
    // they are resized.
    rebuild();

    auto* header = table->horizontalHeader();
    for (int t = 0; t < kProgressTotals; ++t)
        header->resizeSection(t, px(kTotalsWidths[t]));
    showMainScreen(this);
}

void ClassProgressScreen::rebuild()
{
    // A new table is built for the grade chosen now. The model's row count then gives the figure
    // in shownCount.
    model_->setTable(buildClassProgress(state_, gradeFilter->currentText()));
    shownCount->setText(QStringLiteral("%1人").arg(model_->rowCount()));
}

// The report covers the table wherever the layout puts it.
bool ClassProgressScreen::eventFilter(QObject* watched, QEvent* event)
{
    // The report is kept the size of the table area on each of its resizes.
    if (watched == tableArea_ && event->type() == QEvent::Resize && report)
        report->setGeometry(tableArea_->rect());
    return QWidget::eventFilter(watched, event);
}

void ClassProgressScreen::gradeFilter_Click()
{
    // The level screen comes back with the same filter.
    state_.SelectedGradeFilter = gradeFilter->currentText();
    rebuild();
}

void ClassProgressScreen::idleFilter_Click()
{
    // The idle filter changes only which rows the model shows; the table is not built again.
    model_->setIdleOnly(idleFilter->isChecked());
    shownCount->setText(QStringLiteral("%1人").arg(model_->rowCount()));
}

void ClassProgressScreen::nameOrder_Click()
{
    // The indicator is cleared and the model is sorted directly with column -1. Clicking a header
    // can never ask for -1, so the view would not do this itself.
    table->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    model_->sort(-1, Qt::AscendingOrder);
}

void ClassProgressScreen::table_Click(int row, int column)
{
    // Maps the view row to a table row. A negative value means no student, and nothing opens.
    const int r = model_->tableRow(row);
    if (r < 0)
        return;
    const qint16 student = model_->table().rows[static_cast<size_t>(r)].student;
    const int levelColumn = model_->levelColumn(column);
    // The report starts at the clicked level column, or at level 1 for the header or a totals
    // column.
    const int level = levelColumn >= 0 ? model_->table().levels[static_cast<size_t>(levelColumn)].level : 1;

    QStringList students;
    try {
        // The roster is read again on each click. A read error shows a message and opens no
        // report.
        readRosterForResults(state_, students);
    } catch (const DataError& e) {
        showError(e.message());
        return;
    }
    sortListTexts(students);
    // The level count is clamped to 0..kMaxLevelCount before the report lays out its levels.
    report->prepare(students, std::clamp<int>(state_.course.LevelCount, 0, kMaxLevelCount));
    report->Command24[1]->setVisible(showsReportPrint(state_.CurrentStudentName));
    // The geometry is set before showing, since the area may not have been resized since the
    // report was made.
    report->setGeometry(tableArea_->rect());
    report->showReportOf(student, level);
}

void ClassProgressScreen::printButton_Click()
{
    // The fallback service is declared before job, so job is destroyed first and the service
    // outlives it.
    std::unique_ptr<SystemPrintService> fallback;
    PrintService* printing = state_.services.printing;
    if (!printing) {
        fallback = std::make_unique<SystemPrintService>(state_.services.clock);
        printing = fallback.get();
    }
    ProgressPrintHeading heading;
    heading.schoolName = state_.settings.SchoolName;
    heading.courseTitle = state_.course.SoftwareName;
    // The date comes from the clock service when there is one, otherwise from the system date.
    heading.date = state_.services.clock ? state_.services.clock->today() : QDate::currentDate();
    heading.filterText = filterText();
    std::unique_ptr<PrintJob> job = printing->startJob(kClassProgressTitle, PageOrientation::Landscape);
    // The surface is the job itself. drawClassProgress leaves the document open, and endDocument
    // closes it here.
    drawClassProgress(model_->table(), model_->shown(), heading, *job);
    job->endDocument();
    if (state_.services.messages)
        tellPrintOutcome(*state_.services.messages, job->outcome());
}

void ClassProgressScreen::csvButton_Click()
{
    // The file time comes from the clock service when there is one, otherwise from the system
    // clock.
    const QDateTime now = state_.services.clock ? QDateTime(state_.services.clock->today(), state_.services.clock->timeOfDay())
                                                : QDateTime::currentDateTime();
    try {
        // The shown rows decide what is written, and the model's row count gives the figure in the
        // message.
        const QString path = writeClassProgressCsv(exportFolder_, model_->table(), model_->shown(), now);
        if (state_.services.messages)
            state_.services.messages->show(QStringLiteral("%1 人の進み具合を CSV ファイルに保存しました。\n%2").arg(model_->rowCount()).arg(path),
                                           kCsvTitle, MessageService::Buttons::Ok, MessageService::Icon::Information);
    } catch (const DataError& e) {
        showError(e.message());
    }
}

void ClassProgressScreen::backButton_Click()
{
    QCoreApplication::processEvents();
    if (state_.services.navigator)
        state_.services.navigator->openLevelScreen();
}

void ClassProgressScreen::showError(const QString& message)
{
    // Without a message service the error is dropped silently.
    if (state_.services.messages)
        state_.services.messages->show(message, QStringLiteral("エラー"), MessageService::Buttons::Ok, MessageService::Icon::Warning);
}

QString ClassProgressScreen::filterText() const
{
    // Text printed at the right of the legend line on each printed page.
    QString text = QStringLiteral("学年：") + gradeFilter->currentText();
    if (idleFilter->isChecked())
        text += QStringLiteral("　") + kIdleFilterText;
    return text;
}

} // namespace vc
