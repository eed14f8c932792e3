/*
 * Builds the set-up window's pages. The SetupPage base lays out an intro text, a form, a replace
 * check box and a run button, and each page adds its own fields to the form. A page's plan() reads
 * the fields, makes paths absolute and clean against the current directory, and passes a job to
 * planSchool, planRoster or planCourse. The run button only emits runRequested, so checking and
 * applying the Plan is left to whoever listens. Object names give each field a fixed handle apart
 * from its Japanese label.
 */
#include "setuppages.h"

#include <QCheckBox>
#include <QDate>
#include <QDir>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStandardPaths>
#include <functional>

namespace vc::setup {
namespace {

QString absolute(const QString& path)
{
    const QString t = path.trimmed();
    // Blank input stays blank so the job's own "please specify" check fires, instead of the
    // current folder being taken. "data" under /home/t becomes "/home/t/data".
    return t.isEmpty() ? t : QDir::cleanPath(QDir::current().absoluteFilePath(t));
}

QLineEdit* withBrowse(QFormLayout* form, const QString& label, const QString& name, QWidget* page,
                      std::function<QString(QWidget*, const QString&)> browse)
{
    // The edit and its browse button share one row widget, so the form treats them as one field.
    auto* row = new QWidget(page);
    auto* h = new QHBoxLayout(row);
    // Zero margins keep the row aligned with plain fields in the form.
    h->setContentsMargins(0, 0, 0, 0);
    auto* edit = new QLineEdit(row);
    edit->setObjectName(name);
    edit->setAccessibleName(label);
    auto* button = new QPushButton(QStringLiteral("参照…"), row);
    button->setAccessibleName(label + QStringLiteral("を選ぶ"));
    h->addWidget(edit, 1);
    h->addWidget(button);
    // The dialog starts from the field's current text. An empty result, as from a cancelled
    // dialog, leaves the field unchanged. The page is the context object, so the connection ends
    // with the page.
    QObject::connect(button, &QPushButton::clicked, page, [page, edit, browse] {
        const QString chosen = browse(page, edit->text());
        if (!chosen.isEmpty())
            edit->setText(chosen);
    });
    form->addRow(label, row);
    return edit;
}

} // namespace

// Creates the page's top-level layout, so each page calls it once, first in its constructor, then
// adds rows to the returned form.
QFormLayout* SetupPage::makeForm(const QString& intro, const QString& runText)
{
    auto* outer = new QVBoxLayout(this);
    auto* text = new QLabel(intro, this);
    text->setWordWrap(true);
    outer->addWidget(text);
    auto* form = new QFormLayout;
    outer->addLayout(form);
    // The stretch pushes the check box and run button to the bottom of the page.
    outer->addStretch(1);
    auto* replace = new QCheckBox(QStringLiteral("既にあるファイルを置き換える"), this);
    replace->setObjectName(QStringLiteral("replace"));
    outer->addWidget(replace);
    auto* run = new QPushButton(runText, this);
    run->setObjectName(QStringLiteral("run"));
    outer->addWidget(run, 0, Qt::AlignRight);
    // Clicking run only emits runRequested; nothing is planned or written here.
    connect(run, &QPushButton::clicked, this, &SetupPage::runRequested);
    return form;
}

// data_ must already be set by the derived page's constructor; each page below sets it.
void SetupPage::setDataFolder(const QString& folder) { data_->setText(folder); }
QString SetupPage::dataFolder() const { return data_->text(); }

QLineEdit* SetupPage::addFolderRow(QFormLayout* form, const QString& label, const QString& name)
{
    // The row's label doubles as the dialog title.
    return withBrowse(form, label, name, this, [label](QWidget* parent, const QString& current) {
        return QFileDialog::getExistingDirectory(parent, label, current);
    });
}

QLineEdit* SetupPage::addFileRow(QFormLayout* form, const QString& label, const QString& name, const QString& filter)
{
    return withBrowse(form, label, name, this, [label, filter](QWidget* parent, const QString& current) {
        return QFileDialog::getOpenFileName(parent, label, current, filter);
    });
}

QLineEdit* SetupPage::addTextRow(QFormLayout* form, const QString& label, const QString& name)
{
    auto* edit = new QLineEdit(this);
    edit->setObjectName(name);
    edit->setAccessibleName(label);
    form->addRow(label, edit);
    return edit;
}

QCheckBox* SetupPage::addCheck(QFormLayout* form, const QString& text, const QString& name, bool checked)
{
    auto* box = new QCheckBox(text, this);
    box->setObjectName(name);
    box->setChecked(checked);
    // An empty label puts the check box in the field column beside the other inputs.
    form->addRow(QString(), box);
    return box;
}

// ---------------------------------------------------------------- school

SchoolPage::SchoolPage(const Installation& installation, QWidget* parent) : SetupPage(parent), installation_(installation)
{
    QFormLayout* form = makeForm(QStringLiteral("学校のデータフォルダを作ります。ふつうはファイルサーバーの共有フォルダの中に作り、"
                                                "どのコンピュータからも同じ場所で見えるようにします。"),
                                 QStringLiteral("学校を設定する"));
    data_ = addFolderRow(form, QStringLiteral("データフォルダ"), QStringLiteral("dataFolder"));
    name_ = addTextRow(form, QStringLiteral("学校名"), QStringLiteral("schoolName"));
    code_ = addTextRow(form, QStringLiteral("学校コード（5桁・なくても可）"), QStringLiteral("schoolCode"));
    // Range 1-12 and default 4 match SchoolJob's default and the range planSchool checks.
    month_ = new QSpinBox(this);
    month_->setObjectName(QStringLiteral("yearStart"));
    month_->setRange(1, 12);
    month_->setValue(4);
    month_->setSuffix(QStringLiteral("月"));
    month_->setAccessibleName(QStringLiteral("学年の始まりの月"));
    form->addRow(QStringLiteral("学年の始まりの月"), month_);
}

Plan SchoolPage::plan() const
{
    // The code is trimmed here; planSchool trims the name itself.
    return planSchool({absolute(data_->text()), name_->text(), code_->text().trimmed(), month_->value()}, installation_);
}


// ---------------------------------------------------------------- roster

RosterPage::RosterPage(QWidget* parent) : SetupPage(parent)
{
    QFormLayout* form = makeForm(QStringLiteral("表計算ソフトで作った名簿（CSV）から、データフォルダの名簿 新名簿.txt を作ります。"
                                                "1行目は見出しで、番号, 名前, 学年（小3, 中1 など）または 生年, 状態（なくても可）の列を"
                                                "どの順にでも置けます。塾のほかのソフトの名簿があるときは使いません。"),
                                 QStringLiteral("名簿を作る"));
    data_ = addFolderRow(form, QStringLiteral("データフォルダ"), QStringLiteral("dataFolder"));
    csv_ = addFileRow(form, QStringLiteral("名簿のCSV"), QStringLiteral("rosterCsv"), QStringLiteral("CSV (*.csv *.txt)"));
}

Plan RosterPage::plan() const
{
    // Today's date is taken when the plan is made. It sets the school year that turns grades into
    // birth years.
    return planRoster({absolute(data_->text()), absolute(csv_->text()), QDate::currentDate()});
}


// ---------------------------------------------------------------- course

CoursePage::CoursePage(const Installation& installation, QWidget* parent) : SetupPage(parent), installation_(installation)
{
    QFormLayout* form = makeForm(QStringLiteral("単語の表（CSV: 1行に 単元,日本語,英語）から教材を作ります。プログラムフォルダは"
                                                "このコンピュータの新しいフォルダで、その名前（「.」なし）がデータフォルダの中の"
                                                "教材フォルダの名前になります。"),
                                 QStringLiteral("教材を作る"));
    program_ = addFolderRow(form, QStringLiteral("プログラムフォルダ"), QStringLiteral("programFolder"));
    words_ = addFileRow(form, QStringLiteral("単語のCSV"), QStringLiteral("wordsCsv"), QStringLiteral("CSV (*.csv *.txt)"));
    title_ = addTextRow(form, QStringLiteral("教材の名前"), QStringLiteral("title"));
    data_ = addFolderRow(form, QStringLiteral("データフォルダ"), QStringLiteral("dataFolder"));
    threeLevels_ = addCheck(form, QStringLiteral("1単元を3レベルにする"), QStringLiteral("threeLevels"));
    choices_ = addCheck(form, QStringLiteral("選択肢を出す（最初の設定）"), QStringLiteral("choices"));
    tiles_ = addCheck(form, QStringLiteral("文字パネルを出す（最初の設定）"), QStringLiteral("tiles"));
    join_ = addCheck(form, QStringLiteral("このコンピュータを加える（ほかのコンピュータで作った教材）"), QStringLiteral("join"));
    // The desktop entry is the only check box that starts checked.
    desktopEntry_ = addCheck(form, QStringLiteral("デスクトップのメニューに入れる"), QStringLiteral("desktopEntry"), true);
}

Plan CoursePage::plan() const
{
    CourseJob job;
    job.programFolder = absolute(program_->text());
    job.wordsPath = absolute(words_->text());
    // The title goes through untrimmed; planCourse receives it as typed.
    job.title = title_->text();
    job.dataFolder = absolute(data_->text());
    job.threeLevels = threeLevels_->isChecked();
    job.choices = choices_->isChecked();
    job.tiles = tiles_->isChecked();
    job.join = join_->isChecked();
    // When unchecked, desktopFolder stays empty.
    if (desktopEntry_->isChecked())
        job.desktopFolder = QStandardPaths::writableLocation(QStandardPaths::ApplicationsLocation);
    return planCourse(job, installation_);
}


} // namespace vc::setup
