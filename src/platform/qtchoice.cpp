#include "qtchoice.h"

#include <QAbstractButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QRect>
#include <algorithm>
#include <memory>

namespace vc {

void onChosen(QAbstractButton* button, QObject* context, std::function<void()> handler)
{
    // A click that checks the button emits pressed, toggled, clicked in that
    // order: counting the toggles since the press tells whether the click's
    // handler already ran through toggled.
    struct Seen {
        int toggles = 0;
        int atPress = -1;
    };
    auto seen = std::make_shared<Seen>();
    QObject::connect(button, &QAbstractButton::pressed, context, [seen] { seen->atPress = seen->toggles; });
    QObject::connect(button, &QAbstractButton::toggled, context, [seen, handler](bool on) {
        if (!on)
            return;
        ++seen->toggles;
        handler();
    });
    QObject::connect(button, &QAbstractButton::clicked, context, [seen, handler] {
        const bool ranOnToggle = seen->atPress >= 0 && seen->toggles != seen->atPress;
        seen->atPress = -1;
        if (!ranOnToggle)
            handler();
    });
}

void placeAtCaption(QAbstractButton* button, const QRect& cell)
{
    const QSize hint = button->sizeHint();
    const int width = std::min(hint.width(), cell.width());
    const int height = std::min(hint.height(), cell.height());
    button->setGeometry(cell.x(), cell.y() + (cell.height() - height) / 2, width, height);
}

void fixAtCaptionSize(QAbstractButton* button)
{
    // The box Qt reports: the style's click rect for the button's caption.
    QStyleOptionButton option;
    option.initFrom(button);
    option.rect = QRect(QPoint(0, 0), button->sizeHint());
    option.text = button->text();
    option.icon = button->icon();
    option.iconSize = button->iconSize();
    const QStyle::SubElement click = qobject_cast<QRadioButton*>(button) ? QStyle::SE_RadioButtonClickRect : QStyle::SE_CheckBoxClickRect;
    button->setFixedSize(button->style()->subElementRect(click, &option, button).size());
}

} // namespace vc
