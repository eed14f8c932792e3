#pragma once
#include <functional>

class QAbstractButton;
class QObject;
class QRect;

namespace vc {

// Runs `handler` once each time the option button or check box is chosen,
// however that happens: a click, a key, or a screen reader toggling it over
// the accessibility bus (which checks it without any click). A click on an
// option already chosen runs it too, as a click always has. Code that sets
// the button itself blocks its signals (QSignalBlocker) and calls the handler
// when it wants it.
void onChosen(QAbstractButton* button, QObject* context, std::function<void()> handler);

// Places an option button or check box in `cell` at its caption's size, at
// the cell's left and centred in its height. The accessibility bus reports
// such a button by its caption (indicator and text), so a button larger than
// its caption would be reported short of its own edges.
void placeAtCaption(QAbstractButton* button, const QRect& cell);

// Fixes an option button or check box that a layout places at the size of
// the box the accessibility bus reports for it (indicator and caption).
void fixAtCaptionSize(QAbstractButton* button);

} // namespace vc
