#include "host/qt/server_focus.h"

#include <QGuiApplication>
#include <QWindow>

#if WUBRIK_HAVE_XCB
#include <xcb/xcb.h>

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <cstdlib>
#endif

namespace wubrik::host::qt {

#if WUBRIK_HAVE_XCB
namespace {

// A focus change the server made for the keyboard itself, not one that only
// says where the pointer is (the keyboard then follows the pointer, and may
// go to another program's window next) nor one of a grab.
bool keyboardCameTo(const xcb_focus_in_event_t& event) {
    const bool realMode =
        event.mode == XCB_NOTIFY_MODE_NORMAL || event.mode == XCB_NOTIFY_MODE_WHILE_GRABBED;
    const bool realDetail = event.detail != XCB_NOTIFY_DETAIL_POINTER &&
                            event.detail != XCB_NOTIFY_DETAIL_POINTER_ROOT &&
                            event.detail != XCB_NOTIFY_DETAIL_NONE;
    return realMode && realDetail;
}

class ServerFocus final : public QObject, public QAbstractNativeEventFilter {
public:
    ServerFocus(xcb_connection_t* connection, const QWindow& leaving, std::function<void()> arrived)
        : leaving_(leaving.winId()), arrived_(std::move(arrived)) {
        QCoreApplication::instance()->installNativeEventFilter(this);
        // The keyboard may have moved before the watch began: the server
        // says where it is now, and any later move comes as an event.
        const xcb_get_input_focus_cookie_t cookie = xcb_get_input_focus(connection);
        if (xcb_get_input_focus_reply_t* reply =
                xcb_get_input_focus_reply(connection, cookie, nullptr)) {
            if (isAnotherOfOurs(reply->focus)) arrive();
            std::free(reply);
        }
    }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (done_ || type != "xcb_generic_event_t") return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        if ((event->response_type & 0x7f) != XCB_FOCUS_IN) return false;
        const auto& focusIn = *static_cast<const xcb_focus_in_event_t*>(message);
        if (keyboardCameTo(focusIn) && isAnotherOfOurs(focusIn.event)) arrive();
        return false;
    }

private:
    bool isAnotherOfOurs(xcb_window_t window) const {
        if (window == leaving_) return false;
        for (const QWindow* ours : QGuiApplication::allWindows()) {
            if (ours->handle() && ours->winId() == window) return true;
        }
        return false;
    }

    // Not from inside Qt's handling of the event: the caller may hide
    // windows.
    void arrive() {
        done_ = true;
        QMetaObject::invokeMethod(this, arrived_, Qt::QueuedConnection);
    }

    WId leaving_;
    std::function<void()> arrived_;
    bool done_ = false;
};

}  // namespace
#endif

std::unique_ptr<QObject> watchServerFocus(const QWindow& leaving, std::function<void()> arrived) {
#if WUBRIK_HAVE_XCB
    if (QGuiApplication::platformName() != QLatin1String("xcb")) return nullptr;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection() || !leaving.handle()) return nullptr;
    return std::make_unique<ServerFocus>(x11->connection(), leaving, std::move(arrived));
#else
    (void)leaving;
    (void)arrived;
    return nullptr;
#endif
}

}  // namespace wubrik::host::qt
