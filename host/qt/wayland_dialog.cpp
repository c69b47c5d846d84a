/*
 * Tells a Wayland compositor that a box is a modal dialog, using the client library Qt has already
 * loaded. markDialogOnWayland() hangs an event filter on the box's window; at the first expose the
 * filter takes the display and surface from Qt and passes them to sendSetModal(), which looks for
 * gtk_shell1, sends the mark and tears down all it created. A missing library, function, handle or
 * gtk_shell1 ends the attempt without an error.
 */
#include "host/qt/wayland_dialog.h"

#include <QEvent>
#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

#if WUBRIK_HAVE_WAYLAND
#include <dlfcn.h>
#include <qpa/qplatformnativeinterface.h>
#include <wayland-client-core.h>

#include <cstdint>
#include <cstring>
#endif

namespace wubrik::host::qt {
namespace {

#if WUBRIK_HAVE_WAYLAND

// The two interfaces of gtk_shell1 the game uses, at version 1, as their
// protocol gives them: requests and events in their order on the wire.
extern const wl_interface kGtkSurface;
// One entry per argument of a signature. In "no" the first is the object to be created, a
// gtk_surface1; the surface after it is left untyped with null.
const wl_interface* const kGetGtkSurfaceTypes[] = {&kGtkSurface, nullptr};
// Six nulls, because set_dbus_properties has six arguments and libwayland reads an entry for each;
// shorter signatures use only the front of the array.
const wl_interface* const kNoTypes[] = {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
// A request's position is its number on the wire, so kGetGtkSurface and kSetModal below must match
// the order here, and the entries before them must stay even if unused.
const wl_message kGtkShellRequests[] = {
    {"get_gtk_surface", "no", const_cast<const wl_interface**>(kGetGtkSurfaceTypes)},
    {"set_startup_id", "?s", const_cast<const wl_interface**>(kNoTypes)},
    {"system_bell", "?o", const_cast<const wl_interface**>(kGetGtkSurfaceTypes)},
};
const wl_message kGtkShellEvents[] = {
    {"capabilities", "u", const_cast<const wl_interface**>(kNoTypes)},
};
// The 3 and the 1 are the lengths of the two arrays and must change with them.
const wl_interface kGtkShell = {"gtk_shell1", 1, 3, kGtkShellRequests, 1, kGtkShellEvents};
const wl_message kGtkSurfaceRequests[] = {
    {"set_dbus_properties", "?s?s?s?s?s?s", const_cast<const wl_interface**>(kNoTypes)},
    {"set_modal", "", const_cast<const wl_interface**>(kNoTypes)},
    {"unset_modal", "", const_cast<const wl_interface**>(kNoTypes)},
    {"present", "u", const_cast<const wl_interface**>(kNoTypes)},
};
const wl_message kGtkSurfaceEvents[] = {
    {"configure", "a", const_cast<const wl_interface**>(kNoTypes)},
    {"configure_edges", "2a", const_cast<const wl_interface**>(kNoTypes)},
};
const wl_interface kGtkSurface = {"gtk_surface1", 1, 4, kGtkSurfaceRequests, 2, kGtkSurfaceEvents};

// Request numbers, each counted within its own interface, which is why two of them can be 1.
constexpr std::uint32_t kGetRegistry = 1;  // wl_display
constexpr std::uint32_t kBind = 0;         // wl_registry
constexpr std::uint32_t kGetGtkSurface = 0;
constexpr std::uint32_t kSetModal = 1;

// libwayland-client as Qt's Wayland platform has loaded it: the program links
// nothing of Wayland, and on X11 loads nothing of it either.
struct WaylandClient {
    decltype(&wl_display_create_queue) createQueue;
    decltype(&wl_event_queue_destroy) destroyQueue;
    decltype(&wl_proxy_create_wrapper) createWrapper;
    decltype(&wl_proxy_wrapper_destroy) destroyWrapper;
    decltype(&wl_proxy_set_queue) setQueue;
    decltype(&wl_proxy_marshal_flags) marshal;
    decltype(&wl_proxy_add_listener) addListener;
    decltype(&wl_proxy_destroy) destroy;
    decltype(&wl_display_roundtrip_queue) roundtrip;
    decltype(&wl_display_flush) flush;
    const wl_interface* registryInterface;

    // RTLD_NOLOAD yields a handle only if the library is already in the process. The result is
    // true only when every symbol was found, so a caller never goes on with a null function
    // pointer.
    static bool load(WaylandClient& client) {
        void* library = dlopen("libwayland-client.so.0", RTLD_LAZY | RTLD_NOLOAD);
        if (!library) return false;
        bool found = true;
        const auto symbol = [&](auto& pointer, const char* name) {
            pointer =
                reinterpret_cast<std::remove_reference_t<decltype(pointer)>>(dlsym(library, name));
            found = found && pointer;
        };
        symbol(client.createQueue, "wl_display_create_queue");
        symbol(client.destroyQueue, "wl_event_queue_destroy");
        symbol(client.createWrapper, "wl_proxy_create_wrapper");
        symbol(client.destroyWrapper, "wl_proxy_wrapper_destroy");
        symbol(client.setQueue, "wl_proxy_set_queue");
        symbol(client.marshal, "wl_proxy_marshal_flags");
        symbol(client.addListener, "wl_proxy_add_listener");
        symbol(client.destroy, "wl_proxy_destroy");
        symbol(client.roundtrip, "wl_display_roundtrip_queue");
        symbol(client.flush, "wl_display_flush");
        symbol(client.registryInterface, "wl_registry_interface");
        dlclose(library);  // Qt's platform keeps it loaded
        return found;
    }
};

// The registry's number for gtk_shell1; 0 means it was not announced.
struct FoundShell {
    std::uint32_t name = 0;
};

// Runs once for each global the compositor announces, during the roundtrip in sendSetModal(); data
// is that function's FoundShell.
void onGlobal(void* data, wl_proxy*, std::uint32_t name, const char* interface, std::uint32_t) {
    if (std::strcmp(interface, kGtkShell.name) == 0) static_cast<FoundShell*>(data)->name = name;
}

// Does nothing, but must exist: libwayland calls listeners by the event's position and needs an
// entry for each event that arrives.
void onGlobalRemove(void*, wl_proxy*, std::uint32_t) {}

// Asks the compositor, on a queue of our own so that nothing of Qt's is
// dispatched here, for gtk_shell1, and through it marks the surface modal.
void sendSetModal(wl_display* display, wl_proxy* surface) {
    WaylandClient wl{};
    if (!WaylandClient::load(wl)) return;
    wl_event_queue* queue = wl.createQueue(display);
    // The queue is set on a wrapper, not on the display itself, whose events belong to Qt. The
    // registry made through the wrapper starts out on our queue, so none of its events can reach
    // another one first.
    auto* ours = static_cast<wl_proxy*>(wl.createWrapper(display));
    wl.setQueue(ours, queue);
    wl_proxy* registry = wl.marshal(ours, kGetRegistry, wl.registryInterface, 1, 0, nullptr);
    FoundShell found;
    void (*listener[])(void) = {reinterpret_cast<void (*)(void)>(&onGlobal),
                                reinterpret_cast<void (*)(void)>(&onGlobalRemove)};
    wl.addListener(registry, listener, &found);
    // Blocks until the compositor has handled the registry request; by then onGlobal() has seen
    // every global announced in reply. The listener has to be in place before this.
    wl.roundtrip(display, queue);
    if (found.name != 0) {
        // bind does not fix the new object's type, so interface name and version travel as
        // arguments ahead of the null that stands for the new id.
        wl_proxy* shell =
            wl.marshal(registry, kBind, &kGtkShell, 1, 0, found.name, kGtkShell.name, 1u, nullptr);
        wl_proxy* gtkSurface =
            wl.marshal(shell, kGetGtkSurface, &kGtkSurface, 1, 0, nullptr, surface);
        wl.marshal(gtkSurface, kSetModal, nullptr, 1, 0);
        wl.flush(display);
        wl.destroy(gtkSurface);
        wl.destroy(shell);
    }
    // Proxies go before the queue they are attached to. Destroying them is a local matter and
    // sends the compositor nothing.
    wl.destroy(registry);
    wl.destroyWrapper(ours);
    wl.destroyQueue(queue);
}

// Sends the mark at the window's first expose: after Qt has made the
// surface a toplevel with its parent, before its first frame.
class MarkAtFirstExpose final : public QObject {
public:
    // The window owns the filter, so one that never sees an expose is deleted with its window.
    explicit MarkAtFirstExpose(QWindow& window) : QObject(&window) {
        window.installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Expose) return false;
        auto* window = static_cast<QWindow*>(watched);
        QPlatformNativeInterface* native = QGuiApplication::platformNativeInterface();
        auto* display = static_cast<wl_display*>(
            native ? native->nativeResourceForIntegration("wl_display") : nullptr);
        auto* surface = static_cast<wl_proxy*>(
            native ? native->nativeResourceForWindow("surface", window) : nullptr);
        if (display && surface) sendSetModal(display, surface);
        // One attempt only, whether or not the mark was sent. The object is still running its own
        // method here, so it is deleted later from the event loop; returning false lets the window
        // handle the expose as usual.
        window->removeEventFilter(this);
        deleteLater();
        return false;
    }
};

#endif

}  // namespace

void markDialogOnWayland(QWidget& box) {
#if WUBRIK_HAVE_WAYLAND
    if (QGuiApplication::platformName() != QLatin1String("wayland")) return;
    // Asking for the id makes Qt create the native window; before that windowHandle() can be null.
    box.winId();
    if (QWindow* window = box.windowHandle()) new MarkAtFirstExpose(*window);
#else
    (void)box;
#endif
}

}  // namespace wubrik::host::qt
