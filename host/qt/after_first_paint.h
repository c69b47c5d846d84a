#pragma once
// Work the player need not wait for, put off until the next window has its
// first pixels on the screen.

#include <functional>

namespace wubrik::host::qt {

// Needs a QApplication. Calls `call` once, from the event loop, after the next
// paint of any widget has ended and its pixels have gone to the window system
// (the flush follows the paint in the same pass). Nothing painted, nothing
// called.
void afterFirstPaint(std::function<void()> call);

}  // namespace wubrik::host::qt
