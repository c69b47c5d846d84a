/*
 * Makes a trial connection to the X server and drops it at once, after ruling out the settings
 * under which Qt would not use X.
 */
#include "host/qt/display_check.h"

#include <QByteArray>
#include <QtGlobal>

#if WUBRIK_HAVE_XCB
#include <xcb/xcb.h>
#endif

namespace wubrik::host::qt {

std::optional<std::string> unreachableDisplay() {
#if WUBRIK_HAVE_XCB
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (!platform.isEmpty() && !platform.startsWith("xcb")) return std::nullopt;
    // Qt takes a Wayland session's own display first when it has one.
    if (platform.isEmpty() && qgetenv("XDG_SESSION_TYPE") == "wayland" &&
        !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
        return std::nullopt;
    }
    const QByteArray display = qgetenv("DISPLAY");
    if (display.isEmpty()) return "no display to open: DISPLAY is not set";
    // xcb_connect returns a connection object even when it fails, so the error is asked of that
    // object and it is disconnected either way.
    xcb_connection_t* connection = xcb_connect(display.constData(), nullptr);
    const bool failed = xcb_connection_has_error(connection) != 0;
    xcb_disconnect(connection);
    if (failed) return "cannot open display \"" + display.toStdString() + "\"";
#endif
    return std::nullopt;
}

}  // namespace wubrik::host::qt
