#pragma once
// On X11 Qt takes a window of the program for active as soon as it sees its
// own request to activate the window come back from the display (the
// _NET_ACTIVE_WINDOW message it sends to the root, which it hears as well),
// before the window manager has acted on the request: QGuiApplication then
// names the new window as the focus window while the X server goes on giving
// the keys to the old one, for a few to tens of milliseconds (mutter takes
// longest). A key for a window that has left meanwhile is lost: Qt drops a
// key whose window it no longer has, and the server gives the keyboard of an
// unmapped window to whatever is under the pointer.
//
// The X server's own focus events say when the keyboard has really moved.

#include <QObject>
#include <functional>
#include <memory>

class QWindow;

namespace wubrik::host::qt {

// Calls `arrived` once, from the event loop, when the X server gives the
// keyboard to a window of the program other than `leaving`, or has given it
// one already. Deleting the returned object ends the watch. Null where Qt's
// own word on the keyboard's moves is the window system's (every platform
// but X11): there no other word is needed.
std::unique_ptr<QObject> watchServerFocus(const QWindow& leaving, std::function<void()> arrived);

}  // namespace wubrik::host::qt
