/*
 * Fits the program to the screen it starts on: picks a scale from the screen's available area,
 * then applies it to design lengths, the application font and, through ScaledStyle, the style's
 * own metrics.
 */
#include "qtscreenscale.h"

#include "screenscale.h"
#include "twips.h"

#include <QApplication>
#include <QCursor>
#include <QFont>
#include <QProxyStyle>
#include <QScreen>
#include <QWidget>

namespace vc {
namespace {

// The style's own sizes that read as part of the layout: option buttons'
// and check boxes' indicators, scroll bars, icons, layouts' margins.
class ScaledStyle : public QProxyStyle {
public:
    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override
    {
        // For example, an indicator 13 pixels wide becomes 20 at scale 1.5 (13 × 1.5 = 19.5,
        // rounded); metrics not listed keep the style's value.
        const int base = QProxyStyle::pixelMetric(metric, option, widget);
        switch (metric) {
        case PM_IndicatorWidth:
        case PM_IndicatorHeight:
        case PM_ExclusiveIndicatorWidth:
        case PM_ExclusiveIndicatorHeight:
        case PM_CheckBoxLabelSpacing:
        case PM_RadioButtonLabelSpacing:
        case PM_ScrollBarExtent:
        case PM_ScrollBarSliderMin:
        case PM_SmallIconSize:
        case PM_ButtonIconSize:
        case PM_MessageBoxIconSize:
        case PM_LayoutLeftMargin:
        case PM_LayoutTopMargin:
        case PM_LayoutRightMargin:
        case PM_LayoutBottomMargin:
        case PM_LayoutHorizontalSpacing:
        case PM_LayoutVerticalSpacing:
            return px(base);
        default:
            return base;
        }
    }
};

} // namespace

void applyScreenScale()
{
    // The screen under the cursor is taken first, then the primary one; with neither, the default
    // ScreenFit scale of 1 is applied.
    QScreen* screen = QGuiApplication::screenAt(QCursor::pos());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    ScreenFit fit;
    if (screen)
        fit = fitScreen(screen->availableGeometry().size());
    useLayoutScale(fit.scale);
}

void useLayoutScale(double scale)
{
    setLayoutScale(scale);
    if (!qApp)
        return;
    // The font the platform gave, kept so a second call scales from it again.
    static const QFont platformFont = QApplication::font();
    QFont font = platformFont;
    // A font sized in points scales its points, one sized in pixels its pixels; a font with
    // neither is set back unchanged.
    if (platformFont.pointSizeF() > 0)
        font.setPointSizeF(scaledPoints(platformFont.pointSizeF()));
    else if (platformFont.pixelSize() > 0)
        font.setPixelSize(px(platformFont.pixelSize()));
    QApplication::setFont(font);
    // The style is replaced only once; a later scale of 1 keeps ScaledStyle, whose px then returns
    // each metric unchanged.
    if (layoutScale() != 1.0 && !dynamic_cast<ScaledStyle*>(QApplication::style()))
        QApplication::setStyle(new ScaledStyle);
}

void showMainScreen(QWidget* screen) { screen->showMaximized(); }

} // namespace vc
