#pragma once
#include <QStringList>

class QWidget;

namespace vc::test {

// The visible controls of `window` whose box on the accessibility bus lies
// more than `tolerance` device pixels (on any edge) from where the control is
// drawn, each as "name: told WxH+X+Y, drawn WxH+X+Y". A screen magnifier or
// a tool that clicks where a control is reported relies on these boxes.
QStringList controlsReportedAway(const QWidget* window, int tolerance = 2);

} // namespace vc::test
