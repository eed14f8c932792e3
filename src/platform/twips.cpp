/*
 * Holds the one layout scale that px, pxRect and the other inline conversions read, and scales the
 * pixel lengths inside style sheets.
 */
#include "twips.h"

#include <QRegularExpression>

namespace vc {
namespace {

double scaleInUse = 1.0;

} // namespace

double layoutScale() { return scaleInUse; }

// A zero or negative scale falls back to 1.
void setLayoutScale(double scale) { scaleInUse = scale > 0 ? scale : 1.0; }

QString pxStyle(const QString& styleSheet)
{
    static const QRegularExpression length(QStringLiteral("\\b(\\d+)px\\b"));
    QString scaled;
    qsizetype from = 0;
    for (const QRegularExpressionMatch& m : length.globalMatch(styleSheet)) {
        scaled += QStringView(styleSheet).mid(from, m.capturedStart() - from);
        // For example, "border: 2px" at scale 1.5 becomes "border: 3px"; text outside the matches
        // is copied unchanged.
        scaled += QString::number(px(m.captured(1).toInt())) + QStringLiteral("px");
        from = m.capturedEnd();
    }
    scaled += QStringView(styleSheet).mid(from);
    return scaled;
}

} // namespace vc
