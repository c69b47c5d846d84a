// Watches the game's window from outside for scripts/soak.sh, which builds
// and runs it; not part of the project's build.
//
//   soak_probe WINDOW_NAME SECONDS
//
// Responsiveness: every 20 ms it sends the window a _NET_WM_PING, which Qt
// answers from its GUI thread's event loop. A late answer means the loop was
// busy: a handler that ran long, or anything else that held it.
//
// Timer rhythm: XDamage reports each repaint of the window. While a letter
// falls the fall timer repaints every 50 to 300 ms and the clock every second
// in any case, so the longest gap between repaints bounds the longest time
// the timers went unserved. SIGUSR1 stops counting gaps (the script does so
// while a timed game's end holds the timers), SIGUSR2 starts again.
//
// The window is found by name, and found again when it is replaced, as a new
// game opens a new one. SIGINT or SIGTERM ends it early; it prints key=value
// lines either way.

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xdamage.h>
#include <poll.h>
#include <signal.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using Milliseconds = std::chrono::duration<double, std::milli>;

constexpr auto kPingEvery = std::chrono::milliseconds(20);
// A ping still unanswered this long went to a window that is gone.
constexpr auto kPingLost = std::chrono::seconds(5);
constexpr double kStallMs = 50;
constexpr double kRepaintGapMs = 1050;  // the clock's second and some slack

class DisplayConnection {
public:
    DisplayConnection() : display_(XOpenDisplay(nullptr)) {}
    ~DisplayConnection() {
        if (display_) XCloseDisplay(display_);
    }
    DisplayConnection(const DisplayConnection&) = delete;
    DisplayConnection& operator=(const DisplayConnection&) = delete;
    ::Display* get() const { return display_; }

private:
    ::Display* display_;
};

// A window the probe loses between a look-up and a call must not end it.
int ignoreErrors(::Display*, XErrorEvent*) {
    return 0;
}

std::optional<Window> findByName(::Display* display, Window under, const std::string& name) {
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, under, &root, &parent, &children, &count)) return std::nullopt;
    std::optional<Window> found;
    for (unsigned int i = 0; i < count && !found; ++i) {
        XTextProperty title{};
        XWindowAttributes attributes{};
        if (XGetWindowAttributes(display, children[i], &attributes) &&
            attributes.map_state == IsViewable &&
            XGetTextProperty(display, children[i], &title,
                             XInternAtom(display, "_NET_WM_NAME", False)) &&
            title.value) {
            if (name == reinterpret_cast<const char*>(title.value)) found = children[i];
            XFree(title.value);
        }
        if (!found) found = findByName(display, children[i], name);
    }
    if (children) XFree(children);
    return found;
}

struct Figures {
    long pingsSent = 0;
    long pingsLost = 0;
    std::vector<double> pingMs;
    // Late answers to pings sent during one busy spell count as one stall.
    long stalls = 0;
    long repaints = 0;
    double longestGapMs = 0;
    long gapsOverLimit = 0;
    long windowsSeen = 0;
};

double percentile(std::vector<double> values, double share) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const auto at = static_cast<std::size_t>(share * static_cast<double>(values.size() - 1));
    return values[at];
}

void print(const Figures& figures) {
    const auto& ms = figures.pingMs;
    const long late = std::count_if(ms.begin(), ms.end(), [](double v) { return v > kStallMs; });
    std::printf("windows_seen=%ld\n", figures.windowsSeen);
    std::printf("pings_sent=%ld\npings_answered=%zu\npings_lost=%ld\n", figures.pingsSent,
                ms.size(), figures.pingsLost);
    std::printf("ping_p50_ms=%.2f\nping_p99_ms=%.2f\nping_max_ms=%.2f\n", percentile(ms, 0.5),
                percentile(ms, 0.99), ms.empty() ? 0.0 : *std::max_element(ms.begin(), ms.end()));
    std::printf("pings_over_50ms=%ld\nstalls_over_50ms=%ld\n", late, figures.stalls);
    std::printf("repaints=%ld\nrepaint_gap_max_ms=%.1f\nrepaint_gaps_over_1050ms=%ld\n",
                figures.repaints, figures.longestGapMs, figures.gapsOverLimit);
    std::fflush(stdout);
}

class Probe {
public:
    Probe(::Display* display, std::string name) : display_(display), name_(std::move(name)) {
        wmProtocols_ = XInternAtom(display_, "WM_PROTOCOLS", False);
        netWmPing_ = XInternAtom(display_, "_NET_WM_PING", False);
        int error = 0;
        hasDamage_ = XDamageQueryExtension(display_, &damageEvent_, &error);
        // Qt sends its answers to the root window for whoever takes its
        // structure events there, as a window manager would.
        XSelectInput(display_, DefaultRootWindow(display_), StructureNotifyMask);
    }

    bool hasDamage() const { return hasDamage_; }
    const Figures& figures() const { return figures_; }

    void pauseGaps() { countingGaps_ = false; }
    void resumeGaps() {
        countingGaps_ = true;
        lastRepaint_.reset();
    }

    // Sends the next ping when due, finding the window first if need be.
    void tick(Clock::time_point now) {
        dropLostPings(now);
        if (!window_) attach();
        if (!window_ || now < nextPing_) return;
        nextPing_ = now + kPingEvery;
        XEvent ping{};
        ping.xclient.type = ClientMessage;
        ping.xclient.window = *window_;
        ping.xclient.message_type = wmProtocols_;
        ping.xclient.format = 32;
        ping.xclient.data.l[0] = static_cast<long>(netWmPing_);
        ping.xclient.data.l[1] = ++serial_;  // the timestamp field, echoed back
        ping.xclient.data.l[2] = static_cast<long>(*window_);
        XSendEvent(display_, *window_, False, NoEventMask, &ping);
        XFlush(display_);
        outstanding_[serial_] = now;
        ++figures_.pingsSent;
    }

    void handle(const XEvent& event, Clock::time_point now) {
        if (event.type == ClientMessage && event.xclient.message_type == wmProtocols_ &&
            static_cast<Atom>(event.xclient.data.l[0]) == netWmPing_) {
            const auto sent = outstanding_.find(event.xclient.data.l[1]);
            if (sent == outstanding_.end()) return;
            const double ms = Milliseconds(now - sent->second).count();
            figures_.pingMs.push_back(ms);
            if (ms > kStallMs) {
                if (!stallEnd_ || sent->second > *stallEnd_) ++figures_.stalls;
                stallEnd_ = now;
            }
            outstanding_.erase(sent);
        } else if (event.type == DestroyNotify && window_ &&
                   event.xdestroywindow.window == *window_) {
            detach();
        } else if (event.type == UnmapNotify && window_ && event.xunmap.window == *window_) {
            detach();
        } else if (hasDamage_ && event.type == damageEvent_ + XDamageNotify) {
            noteRepaint(now);
        }
    }

private:
    void attach() {
        window_ = findByName(display_, DefaultRootWindow(display_), name_);
        if (!window_) return;
        ++figures_.windowsSeen;
        XSelectInput(display_, *window_, StructureNotifyMask);
        if (hasDamage_) damage_ = XDamageCreate(display_, *window_, XDamageReportRawRectangles);
        lastRepaint_.reset();
    }

    // Pings sent to a window that went away are not the loop's delay.
    void detach() {
        window_.reset();
        damage_ = 0;
        outstanding_.clear();
        lastRepaint_.reset();
    }

    void dropLostPings(Clock::time_point now) {
        for (auto it = outstanding_.begin(); it != outstanding_.end();) {
            if (now - it->second > kPingLost) {
                ++figures_.pingsLost;
                it = outstanding_.erase(it);
            } else {
                ++it;
            }
        }
    }

    void noteRepaint(Clock::time_point now) {
        ++figures_.repaints;
        if (countingGaps_ && lastRepaint_) {
            const double gap = Milliseconds(now - *lastRepaint_).count();
            figures_.longestGapMs = std::max(figures_.longestGapMs, gap);
            if (gap > kRepaintGapMs) ++figures_.gapsOverLimit;
        }
        lastRepaint_ = now;
    }

    ::Display* display_;
    std::string name_;
    Atom wmProtocols_ = 0;
    Atom netWmPing_ = 0;
    bool hasDamage_ = false;
    int damageEvent_ = 0;
    Damage damage_ = 0;
    std::optional<Window> window_;
    long serial_ = 0;
    std::map<long, Clock::time_point> outstanding_;
    Clock::time_point nextPing_{};
    bool countingGaps_ = true;
    std::optional<Clock::time_point> lastRepaint_;
    std::optional<Clock::time_point> stallEnd_;
    Figures figures_;
};

// The signals arrive as reads on a descriptor, in the same loop as X's events.
int openSignalDescriptor() {
    sigset_t signals;
    sigemptyset(&signals);
    for (int signal : {SIGINT, SIGTERM, SIGUSR1, SIGUSR2}) sigaddset(&signals, signal);
    sigprocmask(SIG_BLOCK, &signals, nullptr);
    return signalfd(-1, &signals, SFD_CLOEXEC);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: soak_probe WINDOW_NAME SECONDS\n");
        return 2;
    }
    const DisplayConnection display;
    if (!display.get()) {
        std::fprintf(stderr, "soak_probe: cannot open the display\n");
        return 1;
    }
    XSetErrorHandler(ignoreErrors);
    const int signals = openSignalDescriptor();
    Probe probe(display.get(), argv[1]);
    if (!probe.hasDamage()) std::fprintf(stderr, "soak_probe: no XDamage, no repaint figures\n");
    const Clock::time_point end = Clock::now() + std::chrono::seconds(std::atol(argv[2]));

    bool running = true;
    while (running && Clock::now() < end) {
        pollfd waits[] = {{ConnectionNumber(display.get()), POLLIN, 0}, {signals, POLLIN, 0}};
        poll(waits, 2, 5);
        if (waits[1].revents & POLLIN) {
            signalfd_siginfo info{};
            if (read(signals, &info, sizeof info) == sizeof info) {
                if (info.ssi_signo == SIGUSR1) {
                    probe.pauseGaps();
                } else if (info.ssi_signo == SIGUSR2) {
                    probe.resumeGaps();
                } else {
                    running = false;
                }
            }
        }
        while (XPending(display.get())) {
            XEvent event;
            XNextEvent(display.get(), &event);
            probe.handle(event, Clock::now());
        }
        probe.tick(Clock::now());
    }
    print(probe.figures());
    return 0;
}
