#pragma once
#include <QMargins>
#include <QRect>
#include <QString>
#include <QtGlobal>
#include <cmath>

namespace vc {

// The program's one layout scale (screenscale.h): every screen is laid out in
// design units for a 1024×768 display and drawn at this many screen pixels
// per design pixel. Set once at start-up, before the first window; 1 unless
// set. Printing does not use it: a page is laid out in twips of its own.
double layoutScale();
void setLayoutScale(double scale);

// Screen layouts are given in twips (1440 per inch) and design pixels (15
// twips, a pixel of the 96-dpi design display). These are the one place
// design units become screen pixels. Colours are written 0xBBGGRR in the data.
inline int twipsToPixels(double twips) { return static_cast<int>(std::lround(twips / 15.0 * layoutScale())); }
inline double pixelsToTwips(int pixels) { return pixels * 15.0 / layoutScale(); }

// A length in design pixels, in screen pixels.
inline int px(double designPixels) { return static_cast<int>(std::lround(designPixels * layoutScale())); }
// A box in design pixels, in screen pixels. Its edges are scaled, not its
// size, so boxes that touched in the design still touch.
inline QRect pxRect(int x, int y, int width, int height)
{
    const int left = px(x), top = px(y);
    return QRect(left, top, px(x + width) - left, px(y + height) - top);
}
inline QRect pxRect(const QRect& r) { return pxRect(r.x(), r.y(), r.width(), r.height()); }
inline QSize pxSize(int width, int height) { return QSize(px(width), px(height)); }
inline QMargins pxMargins(int left, int top, int right, int bottom)
{
    return QMargins(px(left), px(top), px(right), px(bottom));
}
// A screen-pixel length back in design pixels, for arithmetic done in the design.
inline int toDesignPixels(int pixels) { return static_cast<int>(std::lround(pixels / layoutScale())); }
// A font size in points for the screen: the design's size at the layout scale.
inline double scaledPoints(double designPoints) { return designPoints * layoutScale(); }
// A style sheet with its lengths ("2px") in design pixels, at the layout scale.
QString pxStyle(const QString& styleSheet);

inline unsigned bgrToRgb(unsigned bgr)
{
    return ((bgr & 0xFF) << 16) | (bgr & 0xFF00) | ((bgr >> 16) & 0xFF);
}

} // namespace vc
