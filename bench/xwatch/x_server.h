#pragma once

// The X server as the watcher sees it. SubstructureNotify on the root gives
// each top-level window's creation and mapping as the server performs it; a
// Damage object made at creation reports the first pixels the program puts
// into it. Events are read as they arrive (poll on the connection), so a
// timestamp is within a fraction of a millisecond of the server's. Keys and
// clicks go in through the test extension (XTEST).

#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "bench/xwatch/clock.h"

namespace wubrik::bench::xwatch {

struct WindowSeen {
    Window id = 0;
    std::string title;
    std::optional<Clock::time_point> mappedAt;
    std::optional<Clock::time_point> firstDamageAt;  // after it was mapped
    bool mapped = false;
    Damage damage = 0;
    int damageEvents = 0;  // while mapped
};

class Server {
public:
    Server();
    ~Server();
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    // Forgets every window seen, for a new run of the program.
    void forget();

    // Handles events until done() or the timeout; false on the timeout.
    bool waitUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout);

    void pause(std::chrono::milliseconds time);

    // A mapped top-level window with this title.
    WindowSeen* mapped(const std::string& title);

    // Any mapped window besides the given one (the popup menu over the game).
    WindowSeen* mappedOtherThan(Window except);

    int mappedCount() const;

    WindowSeen* find(Window id);

    void focus(Window window);

    // Press and release, sent now; returns when the server has them.
    Clock::time_point key(KeySym symbol);

    // The screen's pixels in a rectangle, as the server holds them.
    std::vector<char> pixels(int x, int y, unsigned width, unsigned height);

    void rightClickAt(int x, int y);

private:
    void pump(std::chrono::milliseconds timeout);
    void handle(XEvent& event, Clock::time_point at);
    const std::string& titleOf(WindowSeen& seen);
    std::string readTitle(Window window);

    Display* display_ = nullptr;
    Window root_ = 0;
    int damageEvent_ = 0;
    Atom netWmName_ = 0;
    Atom utf8_ = 0;
    std::map<Window, WindowSeen> windows_;
};

}  // namespace wubrik::bench::xwatch
