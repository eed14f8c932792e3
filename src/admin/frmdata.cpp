/*
 * Lists the course's stored run records and lets the user change a run's student or seconds,
 * delete a run, or export the list as CSV. buildResultsList reads the roster into roster_ and the
 * results file into rows_, and it fills the list widget from rows_ in order, so a list index is
 * also an index into rows_. Double-clicking a row checks it against the file, copies it into
 * editing_ and fills the editor frame. Saving or deleting can come back Stale, and then nothing is
 * written and the list is rebuilt. After every change the list is rebuilt from the file and the
 * remembered position is selected again.
 */
#include "admin/frmdata.h"

#include "platform/qtfonts.h"
#include "platform/qtscreenscale.h"
#include "platform/clock.h"
#include "platform/errors.h"
#include "platform/messages.h"
#include "platform/twips.h"
#include "records/resultsfile.h"
#include "startup/appstate.h"
#include "startup/navigator.h"
#include "startup/screens.h"
#include "students/roster.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDateTime>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStandardPaths>

namespace vc {
namespace {

constexpr int kPanelWidth = 1000;
constexpr int kPanelHeight = 720;
constexpr unsigned kPanelColour = 0xF0E8E0;   // 0xBBGGRR
// Written in the same blue-green-red byte order as the panel colour.
constexpr unsigned kEditorColour = 0xE0F0FF;

const QString kTitle = QStringLiteral("注意");

} // namespace

FrmData::FrmData(AppState& state, QWidget* parent) : QWidget(parent), state_(state)
{
    setObjectName(QStringLiteral("FrmData"));
    setWindowTitle(QStringLiteral("データ変更"));
    // Command5_Click passes this folder to writeAdminCsv.
    exportFolder_ = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + QStringLiteral("/Vocarimo");

    mainPanel_ = new QWidget(this);
    mainPanel_->setObjectName(QStringLiteral("mainPanel"));
    mainPanel_->resize(pxSize(kPanelWidth, kPanelHeight));
    setBackColor(mainPanel_, kPanelColour);

    auto* title = makeLabel(mainPanel_, QStringLiteral("Label3"), QString(), {16, 8, 500, 30}, 22, true);
    title->setText(QStringLiteral("成績データの変更・消去"));
    Label5 = makeLabel(mainPanel_, QStringLiteral("Label5"), QString(), {520, 12, 460, 24}, 16);
    Label5->setText(QStringLiteral("ダブルクリックすると変更、消去できます"));
    Label5->setStyleSheet(QStringLiteral("color: #c00000;"));

    List1 = new QListWidget(mainPanel_);
    List1->setObjectName(QStringLiteral("List1"));
    List1->setFont(listFont(14));
    List1->setGeometry(pxRect(16, 44, 700, 660));
    List1->setUniformItemSizes(true);
    // The row index handed on is also an index into rows_, because buildResultsList adds one line
    // per row in order.
    connect(List1, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) { List1_DblClick(List1->row(item)); });
    // A single click on any line only hides the editor frame.
    connect(List1, &QListWidget::itemClicked, this, [this] { List1_Click(); });

    // The editor.
    Picture3 = new QFrame(mainPanel_);
    Picture3->setObjectName(QStringLiteral("Picture3"));
    static_cast<QFrame*>(Picture3)->setFrameShape(QFrame::Box);
    setBackColor(Picture3, kEditorColour);
    Picture3->setGeometry(pxRect(730, 44, 254, 360));
    auto* numberCaption = makeLabel(Picture3, QStringLiteral("Label4"), QString(), {12, 10, 80, 26}, 16);
    numberCaption->setText(QStringLiteral("記録番号"));
    Label1 = makeLabel(Picture3, QStringLiteral("Label1"), QString(), {96, 10, 146, 26}, 18, true);
    Label2_1 = makeLabel(Picture3, QStringLiteral("Label2_1"), QString(), {12, 42, 230, 26}, 18);
    Label2_2 = makeLabel(Picture3, QStringLiteral("Label2_2"), QString(), {12, 72, 230, 26}, 18);
    Combo1 = new QComboBox(Picture3);
    Combo1->setObjectName(QStringLiteral("Combo1"));
    // The combo is editable, but with NoInsert typed text never becomes a new choice.
    // Command2_Click reads the text through studentOfChoice, and a save stops when that call finds
    // no student in it.
    Combo1->setEditable(true);
    Combo1->setInsertPolicy(QComboBox::NoInsert);
    Combo1->setFont(uiFont(16));
    Combo1->setGeometry(pxRect(12, 108, 230, 30));
    // activated comes only from the user's choice, not from setEditText. The class label therefore
    // follows a picked student and is not reset when the editor is filled.
    connect(Combo1, &QComboBox::activated, this, [this] { Combo1_Click(); });
    Label2_4 = makeLabel(Picture3, QStringLiteral("Label2_4"), QString(), {12, 144, 230, 26}, 18);
    Text1_1 = new QLineEdit(Picture3);
    Text1_1->setObjectName(QStringLiteral("Text1_1"));
    Text1_1->setFont(uiFont(20));
    Text1_1->setAlignment(Qt::AlignRight);
    Text1_1->setGeometry(pxRect(12, 180, 120, 36));
    auto* secondsCaption = makeLabel(Picture3, QStringLiteral("Label6"), QString(), {136, 186, 30, 26}, 18);
    secondsCaption->setText(QStringLiteral("秒"));
    VScroll1 = new QScrollBar(Qt::Vertical, Picture3);
    VScroll1->setObjectName(QStringLiteral("VScroll1"));
    // Every value a record can hold, a time-out (99999) included; one step a second.
    VScroll1->setRange(0, 99999);
    // Inverting both the look and the controls makes the upper arrow step the seconds up.
    VScroll1->setInvertedAppearance(true);
    VScroll1->setInvertedControls(true);
    VScroll1->setGeometry(pxRect(172, 176, 20, 44));
    // Every change of the bar rewrites Text1_1. Command2_Click reads the text box, not the bar, so
    // typed and scrolled values are taken the same way.
    connect(VScroll1, &QScrollBar::valueChanged, this, &FrmData::VScroll1_Change);
    Command2 = makeButton(Picture3, QStringLiteral("Command2"), QStringLiteral("変更して記録"), {12, 240, 230, 44});
    Command3 = makeButton(Picture3, QStringLiteral("Command3"), QStringLiteral("消去"), {12, 298, 230, 44});
    connect(Command2, &QPushButton::clicked, this, &FrmData::Command2_Click);
    connect(Command3, &QPushButton::clicked, this, &FrmData::Command3_Click);
    // Save and delete stay disabled until a row has been double-clicked.
    Command2->setEnabled(false);
    Command3->setEnabled(false);
    Picture3->hide();

    Command5 = makeButton(mainPanel_, QStringLiteral("Command5"), QStringLiteral("CSV保存"), {780, 560, 160, 48});
    Command4 = makeButton(mainPanel_, QStringLiteral("Command4"), QStringLiteral("戻る"), {780, 640, 160, 48});
    connect(Command5, &QPushButton::clicked, this, &FrmData::Command5_Click);
    connect(Command4, &QPushButton::clicked, this, &FrmData::Command4_Click);

    // Cover for the whole window while the level screen is being opened; resizeEvent keeps it at
    // the window's size.
    Picture1 = new QLabel(QStringLiteral("Just a moment, please."), this);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    static_cast<QLabel*>(Picture1)->setAlignment(Qt::AlignCenter);
    Picture1->setFont(uiFont(28, true));
    setBackColor(Picture1, 0xFFFFFF);
    Picture1->hide();

    resize(pxSize(kPanelWidth, kPanelHeight));
}

void FrmData::Form_Load()
{
    // Form_Load has to follow construction: the constructor leaves the list empty, and only this
    // call sets the season colour and reads the files.
    setBackColor(this, state_.SeasonBackColor);
    showMainScreen(this);
    buildResultsList();
}

void FrmData::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Keeps the fixed-size panel centred. std::max pins it to the top-left corner when the window
    // is smaller: a window 100 pixels narrower than the panel gives -50, clamped to 0.
    mainPanel_->move(std::max(0, (width() - mainPanel_->width()) / 2), std::max(0, (height() - mainPanel_->height()) / 2));
    Picture1->setGeometry(rect());
}

QString FrmData::resultsPath() const
{
    // Derived from the course folder on every call, so each read and write uses the current
    // CourseFolder.
    return resultsFilePath(state_.paths.CourseFolder);
}

AdminSchool FrmData::school() const
{
    return {state_.settings.SchoolCode, state_.settings.SchoolName};
}

void FrmData::showError(const QString& text)
{
    // Without a message service the error is not shown anywhere.
    if (state_.services.messages)
        state_.services.messages->show(text, QStringLiteral("エラー"), MessageService::Buttons::Ok, MessageService::Icon::Warning);
}

void FrmData::buildResultsList()
{
    // The injected clock, when present, decides today's date; with the start month it picks the
    // school year used for the roster pass.
    const QDate today = state_.services.clock ? state_.services.clock->today() : QDate::currentDate();
    try {
        // adminRosterPass fills roster_ in place; on a DataError the catch shows the message and
        // the list is still built.
        adminRosterPass(rosterPath(state_.paths), schoolYearOf(today, state_.settings.SchoolYearStartMonth), roster_);
    } catch (const DataError& e) {
        // The list still shows every run, without the names.
        showError(e.message());
    }
    {
        // Signals are blocked while refilling. The typed text is put back afterwards, so a rebuild
        // after a save keeps the editor's student in the box.
        const QSignalBlocker block(Combo1);
        const QString text = Combo1->currentText();
        Combo1->clear();
        Combo1->addItems(roster_.choices);
        Combo1->setEditText(text);
    }
    // The list is cleared before the file is read, so a read error leaves an empty list to go with
    // the cleared rows_.
    List1->clear();
    try {
        // A deletion another computer left half done is finished first.
        if (recoverResultsFile(resultsPath()) == Recovery::SetAside)
            showError(setAsideNotice(setAsideCopies(resultsPath())));
        // recoverResultsFile runs before the rows are read, so rows_ is built from the file after
        // any recovery.
        rows_ = buildAdminRows(resultsPath(), roster_, school());
    } catch (const DataError& e) {
        // rows_ is emptied on failure so that no list index can point at rows from an earlier
        // read.
        rows_.clear();
        showError(e.message());
    }
    QStringList lines;
    lines.reserve(static_cast<qsizetype>(rows_.size()));
    for (const AdminRow& row : rows_)
        lines.append(row.line);
    // The number field is as wide as the largest number, so the text order
    // of the lines is the record order they are added in.
    List1->addItems(lines);
}

// Only the frame and the buttons are reset; editing_ keeps its run, and Command3_Click clears it
// itself before calling here.
void FrmData::closeEditor()
{
    Picture3->hide();
    Command2->setEnabled(false);
    Command3->setEnabled(false);
}

// Used when the file no longer holds the row being edited: it warns, closes the editor and rereads
// everything so the list matches the file again.
void FrmData::listWasStale()
{
    if (state_.services.messages)
        state_.services.messages->show(QStringLiteral("この記録は、ほかのコンピューターで変更または消去されています。\n"
                                                      "何も変更していません。一覧を作り直しましたので、もう一度選んでください。"),
                                       kTitle, MessageService::Buttons::Ok, MessageService::Icon::Warning);
    closeEditor();
    buildResultsList();
}

void FrmData::List1_DblClick(int row)
{
    // Rejects -1 (no item) and any index beyond rows_.
    if (row < 0 || row >= static_cast<int>(rows_.size()))
        return;
    // Kept one-based: the save path selects row rememberedRow_ - 1 again, so a double-click on row
    // 4 stores 5 and reselects row 4.
    rememberedRow_ = row + 1;
    try {
        // The row is checked against the file before the editor opens, so a run that was changed
        // or deleted elsewhere is never loaded for editing.
        if (!rowStillListed(resultsPath(), rows_[static_cast<size_t>(row)])) {
            listWasStale();
            return;
        }
    } catch (const DataError& e) {
        showError(e.message());
        return;
    }
    // editing_ is a copy, so the later rebuilds of rows_ leave it as it is.
    editing_ = rows_[static_cast<size_t>(row)];
    const AdminEditorTexts texts = adminEditorTexts(editing_, roster_);
    Label1->setText(texts.number);
    Command3->setEnabled(true);
    Command2->setEnabled(true);
    Label2_1->setText(texts.level);
    Label2_2->setText(texts.date);
    Label2_4->setText(texts.classLabel);
    {
        // The blocker keeps VScroll1_Change from writing the raw number, so Text1_1 shows
        // texts.seconds as adminEditorTexts formatted it.
        const QSignalBlocker block(VScroll1);
        VScroll1->setValue(editing_.record.seconds);
    }
    Text1_1->setText(texts.seconds);
    // setEditText emits no activated signal, so Label2_4 keeps texts.classLabel.
    Combo1->setEditText(texts.student);
    Picture3->show();
}

void FrmData::List1_Click()
{
    Picture3->hide();
}

void FrmData::Combo1_Click()
{
    // Recomputed from the combo's current text each time a student is picked.
    Label2_4->setText(classOfChoice(Combo1->currentText(), roster_));
}

void FrmData::VScroll1_Change(int value)
{
    Text1_1->setText(QString::number(value));
}

void FrmData::Command2_Click()
{
    // After a deletion editing_ is reset to {}, and a zero number stops a save when no run is
    // loaded.
    if (editing_.number == 0)
        return;
    // Text that secondsOfText rejects stops the save before the file is touched.
    const std::optional<qint32> seconds = secondsOfText(Text1_1->text());
    if (!seconds) {
        if (state_.services.messages)
            state_.services.messages->show(QStringLiteral("秒数は 0 から 99999 までの整数で入力してください。"), kTitle);
        return;
    }
    // The same applies to the student: an unknown choice writes nothing.
    const std::optional<qint16> student = studentOfChoice(Combo1->currentText());
    if (!student) {
        if (state_.services.messages)
            state_.services.messages->show(QStringLiteral("生徒を一覧から選んでください。"), kTitle);
        return;
    }
    try {
        // A Stale outcome means the stored run no longer matched editing_, and in that case
        // nothing was written.
        if (saveAdminRow(resultsPath(), editing_, *student, *seconds) == RewriteOutcome::Stale) {
            listWasStale();
            return;
        }
    } catch (const DataError& e) {
        showError(e.message());
        return;
    }
    // The editor now holds the run as stored, so a second save checks against it.
    editing_.bytes = changedRecordBytes(editing_, *student, *seconds);
    // Decoded from the new bytes, so record and bytes describe the same stored run.
    editing_.record = decodeResultRecord(editing_.bytes.constData());
    buildResultsList();
    // Reselects the same list position after the rebuild. The bounds test skips the selection when
    // the list got shorter, for example rememberedRow_ 12 with only 10 lines left.
    if (rememberedRow_ >= 1 && rememberedRow_ <= List1->count())
        List1->setCurrentRow(rememberedRow_ - 1);
}

void FrmData::Command3_Click()
{
    if (editing_.number == 0)
        return;
    // Without a message service the deletion goes ahead without asking.
    if (state_.services.messages
        && state_.services.messages->show(QStringLiteral("本当に消去しますか"), kTitle, MessageService::Buttons::OkCancel,
                                          MessageService::Icon::Question)
               != MessageService::Answer::Ok)
        return;
    try {
        if (deleteAdminRow(resultsPath(), editing_) == RewriteOutcome::Stale) {
            listWasStale();
            return;
        }
    } catch (const DataError& e) {
        showError(e.message());
        return;
    }
    // The run is gone: nothing is left for the editor to change or delete.
    editing_ = {};
    closeEditor();
    buildResultsList();
    // rowAfterDeletion picks the row from the old position and the new count; a negative result
    // selects nothing.
    const int row = rowAfterDeletion(rememberedRow_, List1->count());
    if (row >= 0)
        List1->setCurrentRow(row);
}

void FrmData::Command4_Click()
{
    // The cover is raised and painted by processEvents before the navigator builds the level
    // screen, which replaces this one.
    Picture1->raise();
    Picture1->show();
    QCoreApplication::processEvents();
    if (state_.services.navigator)
        state_.services.navigator->openLevelScreen();
}

void FrmData::Command5_Click()
{
    // The file name's timestamp comes from the injected clock when there is one.
    const QDateTime now = state_.services.clock ? QDateTime(state_.services.clock->today(), state_.services.clock->timeOfDay())
                                                : QDateTime::currentDateTime();
    try {
        // Exports rows_ as it is now listed, not a fresh read of the file.
        const QString path = writeAdminCsv(exportFolder_, rows_, roster_, school(), state_.LevelNames, now);
        if (state_.services.messages)
            state_.services.messages->show(QStringLiteral("%1 件の記録を CSV ファイルに保存しました。\n%2").arg(rows_.size()).arg(path),
                                           QStringLiteral("CSV保存"), MessageService::Buttons::Ok, MessageService::Icon::Information);
    } catch (const DataError& e) {
        showError(e.message());
    }
}

} // namespace vc
