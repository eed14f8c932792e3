/*
 * Builds the level screen's overview panel: a heading row, a list with one line per level, and a
 * button that hides the panel. open fills the list from the shared statistics for the current
 * student, then raises and shows the panel. A double click emits levelChosen with the list row
 * plus one as the level number.
 */
#include "levelscreen/overviewpanel.h"

#include "levelscreen/levelcolumn.h"
#include "platform/qtfonts.h"
#include "startup/appstate.h"
#include "startup/screens.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace vc {

OverviewPanel::OverviewPanel(AppState& state, QWidget* parent) : QFrame(parent), state_(state)
{
    setObjectName(QStringLiteral("Picture4"));
    setFrameShape(QFrame::Box);
    setBackColor(this, 0xFFFFFF);
    auto* layout = new QVBoxLayout(this);
    auto* headings = new QHBoxLayout;
    for (const QString& text : {QStringLiteral("本日回数"), QStringLiteral("今まで回数"), QStringLiteral("◎＝10回　○＝1回"),
                                QStringLiteral("ダブルクリックでスタートします")}) {
        auto* heading = new QLabel(text, this);
        heading->setFont(uiFont(15, true));
        headings->addWidget(heading);
    }
    layout->addLayout(headings);
    List6 = new QListWidget(this);
    List6->setObjectName(QStringLiteral("List6"));
    List6->setFont(listFont(16));
    layout->addWidget(List6, 1);
    Command32 = new QPushButton(QStringLiteral("詳細へ戻る"), this);
    Command32->setObjectName(QStringLiteral("Command32"));
    Command32->setFont(uiFont(15));
    layout->addWidget(Command32, 0, Qt::AlignRight);
    connect(List6, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
        const int row = List6->row(item);
        // Row 0 is level 1, and row() gives -1 for an item not in the list.
        if (row >= 0)
            emit levelChosen(row + 1);
    });
    connect(Command32, &QPushButton::clicked, this, &OverviewPanel::Command32_Click);
    // Hidden until open is called.
    hide();
}

void OverviewPanel::open(int levelCount)
{
    Command31_Click(levelCount);
    raise();
    show();
}

void OverviewPanel::Command31_Click(int levelCount)
{
    List6->clear();
    for (int i = 1; i <= levelCount; ++i) {
        // Figures come from the last statistics pass. at takes the level first, then the student
        // number.
        const LevelFigures& f = state_.statistics.at(i, state_.CurrentStudentNumber);
        // LevelNames is indexed by level number from 1. Today's runs go through wholeRuns before
        // being turned into marks; judge runs do not.
        List6->addItem(overviewLine(i, state_.LevelNames[static_cast<size_t>(i)], runMarks(wholeRuns(f.todayRuns)), runMarks(f.judgeRuns)));
    }
}

void OverviewPanel::Command32_Click() { hide(); }

} // namespace vc
