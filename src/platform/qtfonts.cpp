/*
 * Builds the screens' fonts and their labelled, placed labels and buttons, each size and box in
 * design pixels turned into screen pixels through px and pxRect.
 */
#include "qtfonts.h"

#include "twips.h"

#include <QLabel>
#include <QPushButton>
#include <QStringList>

namespace vc {

QFont uiFont(int pixels, bool bold)
{
    QFont f;
    // The families are tried in order, so the first one installed is used.
    f.setFamilies({QStringLiteral("Noto Sans CJK JP"), QStringLiteral("MS UI Gothic"), QStringLiteral("sans-serif")});
    f.setPixelSize(px(pixels));
    f.setBold(bold);
    return f;
}

QFont listFont(int pixels)
{
    QFont f;
    f.setFamilies({QStringLiteral("MS Gothic"), QStringLiteral("Noto Sans Mono CJK JP"), QStringLiteral("monospace")});
    f.setStyleHint(QFont::TypeWriter);
    f.setPixelSize(px(pixels));
    return f;
}

QLabel* makeLabel(QWidget* parent, const QString& name, const QString& text, const QRect& at, int pixels, bool bold)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setFont(uiFont(pixels, bold));
    // pxRect scales the edges, so neighbouring controls still touch at any scale.
    label->setGeometry(pxRect(at));
    return label;
}

QPushButton* makeButton(QWidget* parent, const QString& name, const QString& caption, const QRect& at, int pixels)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    button->setFont(uiFont(pixels));
    button->setGeometry(pxRect(at));
    return button;
}

} // namespace vc
