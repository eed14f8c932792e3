/*
 * Builds the teacher panel as a boxed frame holding a vertical column of three action buttons and
 * a right-aligned "戻る" button, hidden until open raises and shows it. Each action button passes
 * its index to Command10_Click, which hands off to the navigator in the shared state: 0 opens the
 * results administration, 1 the standards editor, and 2 the class progress table, after the
 * gradeFilter callback's value is copied into the state.
 */
#include "levelscreen/teacherpanel.h"

#include "platform/qtfonts.h"
#include "platform/twips.h"
#include "startup/appstate.h"
#include "startup/navigator.h"
#include "startup/screens.h"

#include <QPushButton>
#include <QVBoxLayout>

namespace vc {
namespace {

// Placed by the panel's layout.
QPushButton* makeLaidOutButton(QWidget* parent, const QString& name, const QString& caption, int pixels)
{
    // No geometry is set here; the panel's vertical layout sizes and places the button.
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    button->setFont(uiFont(pixels));
    return button;
}

} // namespace

TeacherPanel::TeacherPanel(AppState& state, QWidget* parent) : QFrame(parent), state_(state)
{
    setObjectName(QStringLiteral("Picture7"));
    setFrameShape(QFrame::Box);
    setBackColor(this, 0xF0E8E0);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(pxMargins(24, 20, 24, 20));
    layout->setSpacing(px(14));
    const QString captions[3] = {QStringLiteral("データ変更"), QStringLiteral("合格タイムデータ変更"),
                                 QStringLiteral("クラスの進み具合")};
    for (int i = 0; i < 3; ++i) {
        auto* button = makeLaidOutButton(this, QStringLiteral("Command10_%1").arg(i), captions[i], 18);
        button->setProperty("index", i);
        button->setMinimumHeight(px(44));
        layout->addWidget(button);
        // i is captured by value, so each button reports its own index, 0..2.
        connect(button, &QPushButton::clicked, this, [this, i] { Command10_Click(i); });
        Command10[static_cast<size_t>(i)] = button;
    }
    Command12 = makeLaidOutButton(this, QStringLiteral("Command12"), QStringLiteral("戻る"), 15);
    layout->addWidget(Command12, 0, Qt::AlignRight);
    connect(Command12, &QPushButton::clicked, this, &TeacherPanel::Command12_Click);
    // The panel starts hidden; only open makes it visible.
    hide();
}

void TeacherPanel::open()
{
    // Raising first stacks the panel above its sibling widgets, so it covers the columns when
    // shown.
    raise();
    show();
}

void TeacherPanel::Command10_Click(int index)
{
    Navigator* navigator = state_.services.navigator;
    // Without a navigator in the services, a click does nothing.
    if (!navigator)
        return;
    if (index == 0) {
        navigator->openResultsAdmin();
    } else if (index == 1) {
        navigator->openStandardsEditor();
    } else if (index == 2) {
        // The progress table starts from the filter chosen here, and so does
        // the level screen when the teacher comes back.
        if (gradeFilter)
            state_.SelectedGradeFilter = gradeFilter();
        navigator->openClassProgress();
    }
}

void TeacherPanel::Command12_Click() { hide(); }

} // namespace vc
