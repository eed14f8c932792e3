/*
 * Shows the courses found by listCourses under a parent folder, by title, and starts the chosen
 * one through a Launcher. The course list is read once in the constructor, and the list widget's
 * rows follow its order, so a row index picks the CourseEntry directly. The start button and
 * activating an item both run startChosen. A successful start emits started and closes the window.
 */
#include "menuwindow.h"

#include "platform/process.h"

#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace vc::setup {

ProgramMenu::ProgramMenu(const QString& parentFolder, Launcher& launcher, QWidget* parent)
    : QWidget(parent), courses_(listCourses(parentFolder)), launcher_(launcher)
{
    setWindowTitle(QStringLiteral("プログラムメニュー"));
    auto* layout = new QVBoxLayout(this);
    // With no courses, the heading asks the student to tell a teacher, and the start button is
    // disabled below.
    auto* heading = new QLabel(courses_.empty() ? QStringLiteral("教材がまだありません。先生に伝えてください。")
                                                : QStringLiteral("練習する教材を選んでください。"),
                               this);
    QFont big = heading->font();
    big.setPointSizeF(big.pointSizeF() * 1.4);
    heading->setFont(big);
    layout->addWidget(heading);
    list_ = new QListWidget(this);
    list_->setObjectName(QStringLiteral("courses"));
    list_->setAccessibleName(QStringLiteral("教材"));
    list_->setFont(big);
    for (const CourseEntry& c : courses_)
        list_->addItem(c.title);
    // Preselecting the first row lets Enter or the start button work at once.
    if (!courses_.empty())
        list_->setCurrentRow(0);
    layout->addWidget(list_, 1);
    auto* start = new QPushButton(QStringLiteral("始める"), this);
    start->setObjectName(QStringLiteral("start"));
    start->setDefault(true);
    start->setEnabled(!courses_.empty());
    auto* quit = new QPushButton(QStringLiteral("終わる"), this);
    quit->setObjectName(QStringLiteral("quit"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(start);
    buttons->addWidget(quit);
    layout->addLayout(buttons);
    connect(start, &QPushButton::clicked, this, &ProgramMenu::startChosen);
    connect(list_, &QListWidget::itemActivated, this, &ProgramMenu::startChosen);
    connect(quit, &QPushButton::clicked, this, &QWidget::close);
    list_->setFocus();
    resize(520, 420);
}

void ProgramMenu::startChosen()
{
    const int row = list_->currentRow();
    // Guards against no current row (-1), as in an empty list, so courses_ is never indexed out of
    // range.
    if (row < 0 || row >= static_cast<int>(courses_.size()))
        return;
    // If the launch fails, a warning names the program and the menu stays open for another choice.
    if (!launcher_.start(courses_[row].program, {})) {
        QMessageBox::warning(this, QStringLiteral("注意"),
                             QStringLiteral("教材を起動できません。\n%1").arg(courses_[row].program));
        return;
    }
    // started is emitted only after a successful launch, before the window closes.
    emit started();
    close();
}

} // namespace vc::setup
