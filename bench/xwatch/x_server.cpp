/*
 * Keeps a map of top-level windows up to date from X events and sends input to them. Events are
 * handled only inside pump, which waitUntil, pause and forget call, so the map stands still
 * between those calls. handle fills in the times and counts that callers read through WindowSeen
 * pointers. Such a pointer stays good while other windows come and go, but not after its own
 * window is destroyed or forget is called.
 */
#include "bench/xwatch/x_server.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <poll.h>

#include "bench/xwatch/fail.h"

namespace wubrik::bench::xwatch {
namespace {

// Windows come and go under our feet, and some take no drawing (input-only
// ones refuse a Damage object): such errors are expected and ignored.
int ignoreErrors(Display*, XErrorEvent*) {
    return 0;
}

}  // namespace

Server::Server() {
    display_ = XOpenDisplay(nullptr);
    if (!display_) fail("cannot open the display");
    XSetErrorHandler(ignoreErrors);
    int error = 0;
    if (!XDamageQueryExtension(display_, &damageEvent_, &error)) fail("no DAMAGE extension");
    int major = 0, minor = 0, opcode = 0;
    if (!XTestQueryExtension(display_, &opcode, &error, &major, &minor)) fail("no XTEST extension");
    root_ = DefaultRootWindow(display_);
    // Creation, mapping and destruction of the root's direct children are reported from here on;
    // windows already present are not listed.
    XSelectInput(display_, root_, SubstructureNotifyMask);
    netWmName_ = XInternAtom(display_, "_NET_WM_NAME", False);
    utf8_ = XInternAtom(display_, "UTF8_STRING", False);
    // Waits until the server has taken the requests above, so a program started afterwards cannot
    // create a window unseen.
    XSync(display_, False);
}

Server::~Server() {
    XCloseDisplay(display_);
}

// Queued events are handled first, so the map is current when its Damage objects are destroyed.
// The last sync then throws away whatever else has arrived, which would otherwise bring old
// windows back into the map.
void Server::forget() {
    pump(0ms);
    for (auto& [id, seen] : windows_) {
        if (seen.damage) XDamageDestroy(display_, seen.damage);
    }
    windows_.clear();
    XSync(display_, True);
}

// The condition is tested before the time, so one that already holds succeeds even with a timeout
// of 0. It is tested again after each batch of events or when the poll times out, not on a fixed
// beat.
bool Server::waitUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    while (!done()) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left <= 0ms) return false;
        pump(left);
    }
    return true;
}

void Server::pause(std::chrono::milliseconds time) {
    const auto until = Clock::now() + time;
    // What is left is cut to whole milliseconds and 0 counts as over; without the extra
    // millisecond a pause could end up to 1 ms early. Events are handled meanwhile.
    waitUntil([&] { return Clock::now() >= until; }, time + 1ms);
}

WindowSeen* Server::mapped(const std::string& title) {
    for (auto& [id, seen] : windows_) {
        if (seen.mapped && titleOf(seen) == title) return &seen;
    }
    return nullptr;
}

// Takes the first match in order of window id. No window has id 0, so passing 0 accepts any mapped
// one.
WindowSeen* Server::mappedOtherThan(Window except) {
    for (auto& [id, seen] : windows_) {
        if (seen.mapped && id != except) return &seen;
    }
    return nullptr;
}

int Server::mappedCount() const {
    int n = 0;
    for (const auto& [id, seen] : windows_) n += seen.mapped ? 1 : 0;
    return n;
}

WindowSeen* Server::find(Window id) {
    auto it = windows_.find(id);
    return it == windows_.end() ? nullptr : &it->second;
}

void Server::focus(Window window) {
    XSetInputFocus(display_, window, RevertToParent, CurrentTime);
    // Waits for the server to act on the focus change, so that keys sent next go to this window.
    XSync(display_, False);
}

Clock::time_point Server::key(KeySym symbol) {
    const KeyCode code = XKeysymToKeycode(display_, symbol);
    if (!code) fail("no key for a keysym");
    // Taken before the events are sent, so a delay measured from it includes their delivery.
    const auto at = Clock::now();
    XTestFakeKeyEvent(display_, code, True, CurrentTime);
    XTestFakeKeyEvent(display_, code, False, CurrentTime);
    XFlush(display_);
    return at;
}

// Reads from the root window, so whatever lies on top is included. The result is empty if the
// server refuses. Rows may be padded, hence bytes_per_line: at 4 bytes a pixel, 200 by 60 gives
// 800 * 60 = 48000 bytes.
std::vector<char> Server::pixels(int x, int y, unsigned width, unsigned height) {
    XImage* image = XGetImage(display_, root_, x, y, width, height, AllPlanes, ZPixmap);
    if (!image) return {};
    std::vector<char> bytes(image->data,
                            image->data + static_cast<std::size_t>(image->bytes_per_line) * height);
    XDestroyImage(image);
    return bytes;
}

void Server::rightClickAt(int x, int y) {
    XTestFakeMotionEvent(display_, -1, x, y, CurrentTime);
    XSync(display_, False);
    // Gives the program time to notice the pointer before the button goes down.
    pause(50ms);
    XTestFakeButtonEvent(display_, 3, True, CurrentTime);
    XTestFakeButtonEvent(display_, 3, False, CurrentTime);
    XFlush(display_);
}

void Server::pump(std::chrono::milliseconds timeout) {
    // Poll only when Xlib holds no event: those it has already read from the socket would not wake
    // the poll.
    if (!XPending(display_)) {
        pollfd fd{ConnectionNumber(display_), POLLIN, 0};
        poll(&fd, 1, static_cast<int>(timeout.count()));
    }
    while (XPending(display_)) {
        XEvent event;
        XNextEvent(display_, &event);
        const auto at = Clock::now();
        handle(event, at);
    }
}

void Server::handle(XEvent& event, Clock::time_point at) {
    if (event.type == CreateNotify && event.xcreatewindow.parent == root_) {
        WindowSeen& seen = windows_[event.xcreatewindow.window];
        seen.id = event.xcreatewindow.window;
        // Made before the window can be drawn into, so no drawing goes unseen.
        seen.damage = XDamageCreate(display_, seen.id, XDamageReportNonEmpty);
    } else if (event.type == MapNotify && event.xmap.event == root_) {
        // Also makes an entry for a window whose creation was not seen; that one has no Damage
        // object, so its drawing is not reported.
        WindowSeen& seen = windows_[event.xmap.window];
        seen.id = event.xmap.window;
        seen.mapped = true;
        if (!seen.mappedAt) seen.mappedAt = at;
    } else if (event.type == UnmapNotify && event.xunmap.event == root_) {
        // The entry and its times stay, so a window mapped again keeps the time of its first
        // mapping.
        if (auto* seen = find(event.xunmap.window)) seen->mapped = false;
    } else if (event.type == DestroyNotify && event.xdestroywindow.event == root_) {
        windows_.erase(event.xdestroywindow.window);
    } else if (event.type == damageEvent_ + XDamageNotify) {
        const auto& damage = *reinterpret_cast<XDamageNotifyEvent*>(&event);
        // Taking the damage away re-arms the report for the next drawing.
        XDamageSubtract(display_, damage.damage, None, None);
        // Drawing before the window is mapped is taken away above but not counted, so
        // firstDamageAt means drawing that could be seen.
        if (auto* seen = find(damage.drawable); seen && seen->mapped) {
            ++seen->damageEvents;
            if (!seen->firstDamageAt) seen->firstDamageAt = at;
        }
    }
}

const std::string& Server::titleOf(WindowSeen& seen) {
    // An empty title is read again at each call, as a program may set it after creating the
    // window; once found it is kept, and later changes are not noticed.
    if (seen.title.empty()) seen.title = readTitle(seen.id);
    return seen.title;
}

// Prefers the UTF-8 title and falls back to the older WM_NAME when that is absent or empty. The
// limit of 1024 is in 32-bit units, so up to 4096 bytes are read.
std::string Server::readTitle(Window window) {
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::string title;
    if (XGetWindowProperty(display_, window, netWmName_, 0, 1024, False, utf8_, &type, &format,
                           &count, &after, &data) == Success &&
        data) {
        title.assign(reinterpret_cast<char*>(data), count);
        XFree(data);
    }
    if (title.empty()) {
        char* name = nullptr;
        if (XFetchName(display_, window, &name) && name) {
            title = name;
            XFree(name);
        }
    }
    return title;
}

}  // namespace wubrik::bench::xwatch
