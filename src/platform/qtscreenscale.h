#pragma once

class QWidget;

namespace vc {

// Sets the program's one layout scale (screenscale.h, twips.h) for the
// screen it starts on, once the application object exists and before the
// first window: the design fitted to the screen's available area. The
// program scales its own layout, so every window draws at the display's own
// pixel ratio and reports true positions on the accessibility bus.
void applyScreenScale();

// Takes `scale` as the layout scale: design lengths, the application's font
// (message boxes and every control without a face of its own) and the
// style's indicator and scroll bar sizes follow it.
void useLayoutScale(double scale);

// Shows a main screen over the available area of its display: maximised,
// the task bar left in view.
void showMainScreen(QWidget* screen);

} // namespace vc
