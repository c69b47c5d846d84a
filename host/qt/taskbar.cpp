#include "host/qt/taskbar.h"

#include <QGuiApplication>
#include <QWidget>

#if WUBRIK_HAVE_XCB
#include <xcb/xcb.h>

#include <array>
#include <cstdlib>
#include <memory>
#include <string_view>
#endif

namespace wubrik::host::qt {

#if WUBRIK_HAVE_XCB
namespace {

xcb_atom_t internAtom(xcb_connection_t* connection, std::string_view name) {
    const auto cookie =
        xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(name.size()), name.data());
    const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
        xcb_intern_atom_reply(connection, cookie, nullptr), &std::free);
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

void addSkipTaskbarState(xcb_connection_t* connection, xcb_window_t window) {
    const xcb_atom_t state = internAtom(connection, "_NET_WM_STATE");
    const std::array skips = {internAtom(connection, "_NET_WM_STATE_SKIP_TASKBAR"),
                              internAtom(connection, "_NET_WM_STATE_SKIP_PAGER")};
    if (state == XCB_ATOM_NONE) return;
    xcb_change_property(connection, XCB_PROP_MODE_APPEND, window, state, XCB_ATOM_ATOM, 32,
                        static_cast<std::uint32_t>(skips.size()), skips.data());
    xcb_flush(connection);
}

}  // namespace
#endif

void keepOffTaskbar(QWidget& window) {
#if defined(Q_OS_WIN)
    window.setWindowFlag(Qt::Tool);
#elif WUBRIK_HAVE_XCB
    // The offscreen platform answers as X11 too, without a connection.
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (x11 && x11->connection()) {
        addSkipTaskbarState(x11->connection(), static_cast<xcb_window_t>(window.winId()));
    }
#else
    (void)window;
#endif
}

}  // namespace wubrik::host::qt
