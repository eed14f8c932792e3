/*
 * Builds the views strip of the level screen at fixed design-pixel positions: a headline label,
 * the grade and period boxes, a hidden graph button, a row of three view-kind options and the
 * Picture1 group of three order options. User actions are only turned into signals (kindChosen,
 * orderChosen, gradeChosen, periodChosen, graphClicked) for the level screen to act on; the panel
 * keeps no state beyond its controls. fillSelectors fills both boxes, and the quiet check methods
 * set an option while its signals are blocked, so a view can be restored without being rerun.
 */
#include "levelscreen/viewpanel.h"

#include "platform/qtchoice.h"
#include "platform/qtfonts.h"
#include "platform/twips.h"
#include "students/roster.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>

namespace vc {
namespace {

// Joins name and index with an underscore: indexed("Option2", 1) gives "Option2_1".
QString indexed(const char* name, int index) { return QStringLiteral("%1_%2").arg(QLatin1String(name)).arg(index); }

void checkQuietly(QAbstractButton* option)
{
    // The blocker lives until the function returns, so only this setChecked is silenced.
    const QSignalBlocker quiet(option);
    option->setChecked(true);
}

} // namespace

// Laid out in design pixels from the panel's top-left, 776 × 68.
ViewPanel::ViewPanel(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("viewPanel"));
    resize(pxSize(776, 68));

    Label5 = makeLabel(this, QStringLiteral("Label5"), QString(), QRect(0, 0, 300, 30), 17, true);

    Combo1 = new QComboBox(this);
    Combo1->setObjectName(QStringLiteral("Combo1"));
    Combo1->setFont(uiFont(15));
    Combo1->setGeometry(pxRect(308, 2, 130, 28));
    Combo2 = new QComboBox(this);
    Combo2->setObjectName(QStringLiteral("Combo2"));
    Combo2->setFont(uiFont(15));
    Combo2->setGeometry(pxRect(446, 2, 230, 28));
    Command17 = makeButton(this, QStringLiteral("Command17"), QStringLiteral("グラフ"), QRect(684, 2, 90, 28), 15);
    // Hidden from the start; nothing in this panel shows it.
    Command17->hide();

    // Each option keeps its caption's width in its cell: the accessibility
    // bus reports an option button by its caption, not by the button.
    auto* kinds = new QWidget(this);
    kinds->setObjectName(QStringLiteral("viewKinds"));
    kinds->setGeometry(pxRect(0, 36, 340, 32));
    auto* kindLayout = new QHBoxLayout(kinds);
    kindLayout->setContentsMargins(0, 0, 0, 0);
    auto* kindGroup = new QButtonGroup(this);
    for (int k = 0; k < 3; ++k) {
        auto* option = new QRadioButton(viewKindCaptions()[static_cast<size_t>(k)], kinds);
        option->setObjectName(indexed("Option2", k));
        option->setProperty("index", k);
        option->setFont(uiFont(15));
        // The group id equals k, the same 0..2 index as Option2 and kindChosen.
        kindGroup->addButton(option, k);
        kindLayout->addWidget(option, 0, Qt::AlignLeft);
        onChosen(option, this, [this, k] { emit kindChosen(k); });
        Option2[static_cast<size_t>(k)] = option;
    }

    Picture1 = new QWidget(this);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Picture1->setGeometry(pxRect(348, 36, 360, 32));
    auto* orderLayout = new QHBoxLayout(Picture1);
    orderLayout->setContentsMargins(0, 0, 0, 0);
    // Order ids run 1..3, so entry 0 of Option1 stays null.
    auto* orderGroup = new QButtonGroup(this);
    for (int j = 1; j <= 3; ++j) {
        // Caption j - 1 goes to option j: the first caption labels Option1_1.
        auto* option = new QRadioButton(activationOrderCaptions()[static_cast<size_t>(j - 1)], Picture1);
        option->setObjectName(indexed("Option1", j));
        option->setProperty("index", j);
        option->setFont(uiFont(15));
        orderGroup->addButton(option, j);
        orderLayout->addWidget(option, 0, Qt::AlignLeft);
        onChosen(option, this, [this, j] { emit orderChosen(j); });
        Option1[static_cast<size_t>(j)] = option;
    }

    // activated fires on a user's choice, not on setCurrentIndex, so fillSelectors does not emit
    // gradeChosen or periodChosen.
    connect(Combo1, &QComboBox::activated, this, [this] { emit gradeChosen(); });
    connect(Combo2, &QComboBox::activated, this, [this] { emit periodChosen(); });
    connect(Command17, &QPushButton::clicked, this, [this] { emit graphClicked(); });
}

void ViewPanel::fillSelectors(const QString& gradeFilter)
{
    Combo1->clear();
    Combo1->addItems(gradeFilters());
    // A filter the box does not offer would list nobody; start with all grades then.
    const int chosen = Combo1->findText(gradeFilter);
    Combo1->setCurrentIndex(chosen >= 0 ? chosen : 0);
    Combo2->clear();
    Combo2->addItems(periodItems());
    // kDefaultPeriod counts from 1, the box's index from 0.
    Combo2->setCurrentIndex(kDefaultPeriod - 1);
}

QString ViewPanel::gradeFilter() const { return Combo1->currentText(); }

int ViewPanel::selectedOrder() const
{
    // The first checked option from 1 up wins; with none checked the result is 1.
    for (int j = 1; j <= 3; ++j)
        if (Option1[static_cast<size_t>(j)]->isChecked())
            return j;
    return 1;
}

void ViewPanel::setOrderCaptions(const std::array<QString, 3>& captions)
{
    // captions[0] becomes the text of Option1[1], captions[2] that of Option1[3].
    for (int j = 1; j <= 3; ++j)
        Option1[static_cast<size_t>(j)]->setText(captions[static_cast<size_t>(j - 1)]);
}

// kind must lie in 0..2, the indices of Option2.
void ViewPanel::checkKindQuietly(int kind) { checkQuietly(Option2[static_cast<size_t>(kind)]); }

// order must lie in 1..3, the indices of the order options.
void ViewPanel::checkOrderQuietly(int order) { checkQuietly(Option1[static_cast<size_t>(order)]); }

} // namespace vc
