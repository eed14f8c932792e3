/*
 * Lists the visible child controls whose accessibility rectangle lies away from where they are
 * drawn. The drawn box is the widget's global position and size scaled by its device pixel ratio,
 * and a control is reported when any edge differs by more than the tolerance.
 */
#include "accessiblebox.h"

#include <QAccessible>
#include <QWidget>
#include <algorithm>
#include <cstdlib>

namespace vc::test {
namespace {

QString box(const QRect& r) { return QStringLiteral("%1x%2+%3+%4").arg(r.width()).arg(r.height()).arg(r.x()).arg(r.y()); }

} // namespace

QStringList controlsReportedAway(const QWidget* window, int tolerance)
{
    QStringList away;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (!w->isVisible())
            continue;
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(w);
        if (!face)
            continue;
        // Drawn: the widget's global place in the display's own pixels.
        const qreal ratio = w->devicePixelRatioF();
        const QPoint at = w->mapToGlobal(QPoint(0, 0));
        // Each value is rounded after scaling, e.g. at ratio 1.5 a widget at x 100 with width 201
        // is drawn from 150 with width 302.
        const QRect drawn(qRound(at.x() * ratio), qRound(at.y() * ratio), qRound(w->width() * ratio), qRound(w->height() * ratio));
        const QRect told = face->rect();
        // right() and bottom() are the last pixels inside, so a size difference shows on those
        // edges.
        const int worst = std::max({std::abs(told.left() - drawn.left()), std::abs(told.top() - drawn.top()),
                                    std::abs(told.right() - drawn.right()), std::abs(told.bottom() - drawn.bottom())});
        if (worst > tolerance)
            away.append(QStringLiteral("%1: told %2, drawn %3").arg(w->objectName(), box(told), box(drawn)));
    }
    return away;
}

} // namespace vc::test
