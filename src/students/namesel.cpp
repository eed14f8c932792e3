/*
 * Name-selection screen: List1 shows students from vc::buildNameList, and List2 and List3 are
 * hidden lists kept parallel to it. The grade filter box and the four display-mode buttons rebuild
 * the list. Choosing a row puts the trimmed name into Label1 and the number after the '*' of the
 * matching List3 entry into the hidden Label2. Command14_Click checks both, records the student
 * and login time in AppState and starts the course. Form_Load must run first, then it calls
 * Form_Activate, and Picture5 covers the window while work is under way.
 */
#include "namesel.h"

#include "drill/soundcues.h"
#include "platform/qtscreenscale.h"
#include "platform/clock.h"
#include "platform/errors.h"
#include "platform/messages.h"
#include "platform/qtchoice.h"
#include "platform/random.h"
#include "platform/twips.h"
#include "records/resultsrewrite.h"
#include "startup/appstate.h"
#include "startup/navigator.h"
#include "startup/screens.h"
#include "startup/startup.h"
#include "students/noticepage.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>
#include <cmath>

namespace vc {

namespace {

// Shown in Label1 while nobody is chosen; Command14_Click also compares against it to refuse a
// pick that has no name.
const QString kPrompt = QStringLiteral("あなたの名前を選んでネ");

// The list lines line up with ideographic spaces, so they need a font whose
// full-width characters are exactly two half-width ones.
QFont listFont()
{
    QFont f;
    // The families are tried in order, falling back to any monospace face, and the style hint
    // covers systems that have none of them.
    f.setFamilies({QStringLiteral("MS Gothic"), QStringLiteral("Noto Sans Mono CJK JP"), QStringLiteral("monospace")});
    f.setStyleHint(QFont::TypeWriter);
    f.setPixelSize(px(20));
    return f;
}

// Takes the font by value, so the widget's own font is unchanged until the result is set back on
// it.
QFont sized(QFont f, int pixels, bool bold = false)
{
    f.setPixelSize(px(pixels));
    f.setBold(bold);
    return f;
}

} // namespace

// Builds the whole widget tree but loads no data; the list stays empty until Form_Load runs.
namesel::namesel(AppState& state, QWidget* parent) : QWidget(parent), state_(state)
{
    setObjectName(QStringLiteral("namesel"));
    setWindowTitle(QStringLiteral("名前の選択"));

    Picture12 = new QWidget(this);
    Picture12->setObjectName(QStringLiteral("Picture12"));
    // The panel keeps this fixed size; resizeEvent centres it in the window rather than stretching
    // it.
    Picture12->resize(twipsToPixels(15360), twipsToPixels(10800));
    auto* grid = new QGridLayout(Picture12);
    grid->setContentsMargins(pxMargins(16, 8, 16, 12));
    grid->setHorizontalSpacing(px(16));
    grid->setVerticalSpacing(px(10));

    Label4 = new QLabel(Picture12);
    Label4->setObjectName(QStringLiteral("Label4"));
    Label4->setAlignment(Qt::AlignCenter);
    Label4->setCursor(Qt::PointingHandCursor);
    // Row 0 is the title across both columns; clicks on it reach Label4_Click through eventFilter,
    // hence the pointing cursor.
    grid->addWidget(Label4, 0, 0, 1, 2);

    List1 = new QListWidget(Picture12);
    List1->setObjectName(QStringLiteral("List1"));
    List1->setFont(listFont());
    List1->setSelectionMode(QAbstractItemView::SingleSelection);
    // Spans rows 1 to 4 of the left column, beside the filter, mode, notice and choice blocks
    // stacked on the right.
    grid->addWidget(List1, 1, 0, 4, 1);

    auto* filterBox = new QGroupBox(QStringLiteral("学年"), Picture12);
    auto* filterLayout = new QVBoxLayout(filterBox);
    Combo1 = new QComboBox(filterBox);
    Combo1->setObjectName(QStringLiteral("Combo1"));
    Combo1->setFont(sized(Combo1->font(), 18));
    // Filled here so the box has a size at layout time; Form_Activate clears and refills it on
    // each activation.
    Combo1->addItems(gradeFilters());
    filterLayout->addWidget(Combo1);
    grid->addWidget(filterBox, 1, 1);

    auto* modeBox = new QGroupBox(QStringLiteral("表示"), Picture12);
    auto* modeLayout = new QGridLayout(modeBox);
    // The group ids equal the mode indices, and Option1_Click casts the index straight to
    // DisplayMode, so the caption order must follow that enum's order.
    auto* modes = new QButtonGroup(this);
    const QString captions[4] = {QStringLiteral("回数(今日／今まで）"), QStringLiteral("ポイント（今日／今まで）"),
                                 QStringLiteral("本日（ポイント／回数）"), QStringLiteral("今まで（ポイント／回数）")};
    for (int i = 0; i < 4; ++i) {
        auto* option = new QRadioButton(captions[i], modeBox);
        option->setObjectName(QStringLiteral("Option1_%1").arg(i));
        option->setProperty("index", i);
        option->setFont(sized(option->font(), 16));
        modes->addButton(option, i);
        // At its caption's width: the accessibility bus reports it by its caption.
        modeLayout->addWidget(option, i / 2, i % 2, Qt::AlignLeft);
        // Each lambda captures its own i by value, so each button reports its own index.
        onChosen(option, this, [this, i] { Option1_Click(i); });
        Option1[static_cast<size_t>(i)] = option;
    }
    {
        // Checked with its signals blocked, so setting the default emits nothing and builds no
        // list before Form_Load.
        const QSignalBlocker quiet(Option1[0]);
        Option1[0]->setChecked(true);
    }
    grid->addWidget(modeBox, 2, 1);

    WebBrowser2 = new QTextBrowser(Picture12);
    WebBrowser2->setObjectName(QStringLiteral("WebBrowser2"));
    // With the browser not following links itself, the anchorClicked handler below decides what
    // opens.
    WebBrowser2->setOpenLinks(false);
    grid->addWidget(WebBrowser2, 3, 1);

    auto* chosen = new QWidget(Picture12);
    auto* chosenLayout = new QVBoxLayout(chosen);
    chosenLayout->setContentsMargins(0, 0, 0, 0);
    Label1 = new QLabel(kPrompt, chosen);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setFont(sized(Label1->font(), 30, true));
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setMinimumHeight(px(48));
    Label2 = new QLabel(chosen);
    Label2->setObjectName(QStringLiteral("Label2"));
    // Holds the chosen student's number as text for Command14_Click; it is kept hidden.
    Label2->hide();
    Command14 = new QPushButton(QStringLiteral("名前を選んでココをクリック"), chosen);
    Command14->setObjectName(QStringLiteral("Command14"));
    Command14->setFont(sized(Command14->font(), 26, true));
    Command14->setMinimumHeight(px(72));
    Command7 = new QPushButton(QStringLiteral("ﾌﾟﾟﾛｸﾞﾗﾑメニューへ(0)"), chosen);
    Command7->setObjectName(QStringLiteral("Command7"));
    Command7->setFont(sized(Command7->font(), 16));
    Command7->setMinimumHeight(px(36));
    chosenLayout->addWidget(Label1);
    chosenLayout->addWidget(Command14);
    chosenLayout->addWidget(Command7, 0, Qt::AlignRight);
    grid->addWidget(chosen, 4, 1);

    // Across the foot of the panel, in the colour of the other screens'
    // warnings, on a pale ground that reads on every season's colour. It does
    // not block: the students go on practising.
    ShareWarning = new QLabel(Picture12);
    ShareWarning->setObjectName(QStringLiteral("ShareWarning"));
    ShareWarning->setFont(sized(ShareWarning->font(), 15, true));
    ShareWarning->setWordWrap(true);
    ShareWarning->setStyleSheet(pxStyle(QStringLiteral("color: #c00000; background: #fff4f0; border: 2px solid #c00000; padding: 4px 8px;")));
    ShareWarning->hide();
    grid->addWidget(ShareWarning, 5, 0, 1, 2);

    // The right column gets slightly more width (6 to 5), and row 3, the notice page, takes all
    // spare height.
    grid->setColumnStretch(0, 5);
    grid->setColumnStretch(1, 6);
    grid->setRowStretch(3, 1);

    // The hidden stores behind the visible list.
    List2 = new QListWidget(this);
    List2->setObjectName(QStringLiteral("List2"));
    // List2 and List3 are filled alongside List1 by buildNameList; List1_Click reads List3 at row
    // − 1.
    List2->hide();
    List3 = new QListWidget(this);
    List3->setObjectName(QStringLiteral("List3"));
    List3->hide();

    // The wait cover: Form_Load and Command14_Click stretch it over the whole window and raise it
    // above Picture12.
    Picture5 = new QWidget(this);
    Picture5->setObjectName(QStringLiteral("Picture5"));
    auto* waitLayout = new QVBoxLayout(Picture5);
    Label19 = new QLabel(QStringLiteral("Just a moment, please."), Picture5);
    Label19->setObjectName(QStringLiteral("Label19"));
    Label19->setFont(sized(Label19->font(), 28));
    Label19->setAlignment(Qt::AlignCenter);
    waitLayout->addWidget(Label19);

    // Both signals call List1_Click: currentRowChanged covers keyboard moves, and itemClicked
    // covers a click on the row that is already current.
    connect(List1, &QListWidget::currentRowChanged, this, [this] { List1_Click(); });
    connect(List1, &QListWidget::itemClicked, this, [this] { List1_Click(); });
    connect(List1, &QListWidget::itemDoubleClicked, this, [this] { List1_DblClick(); });
    connect(Combo1, &QComboBox::activated, this, [this] { Combo1_Click(); });
    connect(Command14, &QPushButton::clicked, this, &namesel::Command14_Click);
    connect(Command7, &QPushButton::clicked, this, &namesel::Command7_Click);
    connect(WebBrowser2, &QTextBrowser::anchorClicked, this, [this](const QUrl& url) {
        // Only the course's own pages open here; nothing reaches the network.
        const QUrl target = WebBrowser2->document()->baseUrl().resolved(url);
        if (target.isLocalFile() && QFileInfo(target.toLocalFile()).isFile()) {
            QFile page(target.toLocalFile());
            if (page.open(QIODevice::ReadOnly)) {
                // The base URL moves with the page before its HTML is set, so its images and later
                // links resolve from its own folder.
                WebBrowser2->document()->setBaseUrl(target);
                WebBrowser2->setHtml(decodeHtmlPage(page.readAll()));
            }
        }
    });

    // Keys reach the window before its controls, wherever the focus is.
    for (QWidget* child : findChildren<QWidget*>())
        child->installEventFilter(this);

    // The window starts at the panel's size; resizeEvent centres the panel when the window grows.
    resize(Picture12->size());
}

// Returns false when the program must not go on: a second instance, a failed list build, or an end
// reached during Form_Activate.
bool namesel::Form_Load()
{
    showNotice();
    setBackColor(this, state_.SeasonBackColor);
    setBackColor(Picture5, state_.SeasonBackColor);
    // The cover goes up before any slow work, so students see the wait message rather than a
    // half-filled screen.
    Picture5->setGeometry(rect());
    Picture5->raise();
    // Seeded from seconds since midnight, e.g. 16:30:00 gives 59400; skipped unless both services
    // exist.
    if (state_.services.random && state_.services.clock)
        state_.services.random->seed(static_cast<quint32>(state_.services.clock->secondsSinceMidnight()));
    if (refuseSecondInstance(state_)) {
        ending_ = true;
        return false;
    }
    showMainScreen(this);
    // Mode and button are reset together before the first build, without firing the button's
    // signals.
    DisplayMode_ = DisplayMode::RunsTodayAndSoFar;
    {
        const QSignalBlocker quiet(Option1[0]);
        Option1[0]->setChecked(true);
    }
    // On failure buildNameList has already set ending_, shown the error and asked the navigator to
    // quit.
    if (!buildNameList())
        return false;
    QFont title = Label4->font();
    title.setPointSizeF(scaledPoints(48));
    Label4->setFont(title);
    Label4->setText(state_.course.SoftwareName);
    // Found once at start-up; shown on every visit until it is mended.
    QStringList notices;
    if (!state_.shareSafety.safe)
        notices << state_.shareSafety.reason;
    if (!state_.setAsideResultsCopies.isEmpty())
        notices << setAsideNotice(state_.setAsideResultsCopies);
    // Each notice gets its own prefix; with no notices the label is hidden and its text goes
    // unused.
    ShareWarning->setText(QStringLiteral("【先生へ】") + notices.join(QStringLiteral("\n【先生へ】")));
    ShareWarning->setVisible(!notices.isEmpty());
    // Row 0 stands for nobody in List1_Click, so Label1 shows the prompt.
    List1->setCurrentRow(0);
    // Pending layout and paint run before the cover is taken away.
    QCoreApplication::processEvents();
    Picture5->hide();
    Form_Activate();
    return !ending_;
}

void namesel::Form_Activate()
{
    // After a refused start or a fatal data error, nothing is rebuilt.
    if (ending_)
        return;
    QCoreApplication::processEvents();
    // The filter box starts afresh; it is filled before the list is rebuilt
    // so that list and box always show the same filter.
    Combo1->clear();
    Combo1->addItems(gradeFilters());
    Combo1->setCurrentIndex(0);
    // The filter stored in AppState is reset along with the box, to the first entry, which passes
    // every grade.
    state_.SelectedGradeFilter = gradeFilters().first();
    // Activation shows mode index 1, not the mode Form_Load set, and Option1_Click(1) then
    // rebuilds the list once with the fresh filter.
    DisplayMode_ = DisplayMode::PointsTodayAndSoFar;
    {
        const QSignalBlocker quiet(Option1[1]);
        Option1[1]->setChecked(true);
    }
    Option1_Click(1);
    // Option1_Click ignores buildNameList's result, so ending_ is the only sign that the rebuild
    // failed.
    if (ending_)
        return;
    // The level screen this one replaces is closed by the navigator.
    Label1->setText(kPrompt);
    QCoreApplication::processEvents();
    Picture5->hide();
}

bool namesel::buildNameList()
{
    // Built into a local first, so on DataError the three lists keep their old rows; only a full
    // success replaces them.
    NameList list;
    try {
        list = vc::buildNameList(state_, DisplayMode_, Combo1->currentText());
    } catch (const DataError& e) {
        // A data error is fatal: ending_ stops Form_Load and Form_Activate, and quitProgram gets
        // exit code 1. Either service may be absent, and then that step is skipped.
        ending_ = true;
        if (state_.services.messages)
            state_.services.messages->show(e.message(), QStringLiteral("エラー"), MessageService::Buttons::Ok,
                                           MessageService::Icon::Critical);
        if (state_.services.navigator)
            state_.services.navigator->quitProgram(1);
        return false;
    }
    List1->clear();
    List2->clear();
    List3->clear();
    List1->addItems(list.List1);
    List2->addItems(list.List2);
    List3->addItems(list.List3);
    // Back to row 0 and the prompt, since the rebuilt list may no longer hold the student shown
    // before.
    List1->setCurrentRow(0);
    return true;
}

void namesel::showNotice()
{
    // CourseFolder is joined without a separator, so it must end with one.
    const QString path = state_.paths.CourseFolder + QStringLiteral("PageName.htm");
    QFile page(path);
    if (!page.open(QIODevice::ReadOnly)) {
        // A missing page leaves the notice area empty rather than failing the screen.
        WebBrowser2->clear();
        return;
    }
    // The search paths and the base URL let the page's relative images and links resolve inside
    // the course folder.
    WebBrowser2->setSearchPaths({state_.paths.CourseFolder});
    WebBrowser2->document()->setBaseUrl(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()));
    WebBrowser2->setHtml(decodeHtmlPage(page.readAll()));
}

void namesel::List1_Click()
{
    const int row = List1->currentRow();
    // Row 0 and no selection (−1) both count as nobody chosen.
    if (row <= 0) {
        Label1->setText(kPrompt);
        return;
    }
    // The name is the first 10 characters of the line with half-width spaces trimmed; any
    // ideographic spaces in it stay.
    Label1->setText(trimSpaces(List1->item(row)->text().left(10)));
    // List3 has no row for List1's row 0, so List1 row r maps to List3 row r − 1; if List3 is
    // shorter, Label2 keeps its previous text.
    if (row - 1 < List3->count()) {
        const QString carried = List3->item(row - 1)->text();
        // The number is the text after the first '*', e.g. "x*12" gives "12"; without a '*',
        // indexOf gives −1 and the whole entry is taken.
        Label2->setText(carried.mid(carried.indexOf(u'*') + 1));
    }
}

void namesel::List1_DblClick()
{
    List1_Click();
    const int row = List1->currentRow();
    if (row > 0) {
        const QString line = List1->item(row)->text();
        // On a double click Label1 takes the line up to the first '/' instead of its first 10
        // characters; a line with no '/' is taken whole, because left(−1) returns the entire
        // string.
        Label1->setText(line.left(line.indexOf(u'/')));
    }
    // Then the pick goes through exactly as if the button had been pressed.
    Command14_Click();
}

void namesel::Combo1_Click()
{
    // The filter is stored before the rebuild, as Form_Activate also does.
    state_.SelectedGradeFilter = Combo1->currentText();
    if (!buildNameList())
        return;
    // Focus returns to the list, so arrow keys and Enter act on names at once.
    List1->setFocus();
}

void namesel::Option1_Click(int index)
{
    // The index is cast straight to the enum; the rebuild's result is not checked here.
    DisplayMode_ = static_cast<DisplayMode>(index);
    buildNameList();
}

void namesel::Command14_Click()
{
    const QString chosen = Label1->text();
    bool numbered = false;
    const int number = Label2->text().toInt(&numbered);
    // A pick is refused unless Label1 holds a name other than the prompt and Label2 holds an
    // integer in 0..kMaxStudent. That range also keeps the roster-table indexes below in bounds.
    if (chosen.isEmpty() || chosen == kPrompt || !numbered || number < 0 || number > kMaxStudent) {
        // A refusal only plays the wrong-answer cue; if the cue ends the program, ending_ is set
        // and nothing else changes.
        if (playCategoryCue(state_, kWrongAnswerCue) == CueResult::ProgramEnds) {
            ending_ = true;
            return;
        }
        state_.FirstVisitFlag = 1;
        return;
    }
    const double seconds = state_.services.clock ? state_.services.clock->secondsSinceMidnight() : 0.0;
    // Login time is whole seconds since midnight, rounded to nearest, e.g. 59400.6 gives 59401;
    // without a clock it is 0.
    state_.LoginTime = static_cast<qint32>(std::nearbyint(seconds));
    state_.CurrentStudentNumber = static_cast<qint16>(number);
    state_.CurrentStudentName = state_.roster.StudentNames[static_cast<size_t>(number)];
    state_.CurrentStudentClass = state_.roster.StudentClasses[static_cast<size_t>(number)];
    // Hiding the button also stops key '1' in windowKey from picking twice; the cover is then
    // shown and painted before the course starts.
    Command14->hide();
    Picture5->setGeometry(rect());
    Picture5->show();
    Picture5->raise();
    QCoreApplication::processEvents();
    // Set before the course starts: the level screen reads it when it opens.
    state_.FirstVisitFlag = 1;
    startCourse(state_);
}

void namesel::Command7_Click()
{
    returnToLauncher(state_);
}

void namesel::Label4_Click()
{
    frmver dialog(state_, this);
    dialog.adjustSize();
    const QPoint origin = mapToGlobal(QPoint(0, 0));
    // Centred on this window in global coordinates, then run modally.
    dialog.move(origin.x() + (width() - dialog.width()) / 2, origin.y() + (height() - dialog.height()) / 2);
    dialog.exec();
    // Closing the dialog makes this window the active one again.
    Form_Activate();
}

// Shared by keyPressEvent and eventFilter; returns true when the key was used. It matches on the
// typed text, so '1' and '0' act wherever they are typed from.
bool namesel::windowKey(const QString& text)
{
    if (text == u'1' && Command14->isVisible()) {
        Command14_Click();
        return true;
    }
    if (text == u'0' && Command7->isVisible()) {
        Command7_Click();
        return true;
    }
    return false;
}

void namesel::keyPressEvent(QKeyEvent* event)
{
    // Reached only by keys that no filtered child already passed to eventFilter.
    if (windowKey(event->text()))
        return;
    QWidget::keyPressEvent(event);
}

// Installed on every child that existed at the end of the constructor, so window keys work
// whichever of them has focus.
bool namesel::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (windowKey(key->text()))
            return true;
        // Space, Return and Enter on the list pick the current name, the same as pressing
        // Command14.
        if (watched == List1 && (key->key() == Qt::Key_Space || key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
            Command14_Click();
            return true;
        }
    }
    // A QLabel gives no click signal, so a mouse release on the title is taken here.
    if (watched == Label4 && event->type() == QEvent::MouseButtonRelease) {
        Label4_Click();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void namesel::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Centred in the window, which fills the screen.
    Picture12->move(std::max(0, (width() - Picture12->width()) / 2), std::max(0, (height() - Picture12->height()) / 2));
    // The cover always tracks the whole window, whether shown or hidden.
    Picture5->setGeometry(rect());
}

} // namespace vc
