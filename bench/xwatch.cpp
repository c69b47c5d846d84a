// Watches the real wubrik from the X server's side and plays it through the
// X server's test extension, so that what it times is what a player's screen
// and keyboard see, with no help from the program.
//
// Windows: SubstructureNotify on the root gives each top-level window's
// creation and mapping as the server performs it; a Damage object made at
// creation reports the first pixels the program puts into it. Events are read
// as they arrive (poll on the connection), so a timestamp is within a fraction
// of a millisecond of the server's.
//
//   xwatch startup PROGRAM RUNS         exec -> name prompt; Return -> game window
//   xwatch play PROGRAM SECONDS [XPID]  CPU before the first key, falling at
//                                       Level3 and paused; memory after that,
//                                       and at the end of a one-minute game
//   xwatch sound PROGRAM HITS SINK      key -> first loud sample on SINK's monitor
//   xwatch shown PROGRAM SECONDS [XPID] CPU and memory once the game window
//                                       shows, with no key (the bare program)
//   xwatch tuxtype PROGRAM TIMEOUT      memory and threads of Debian's TuxType
//                                       at its menu and at the end of a game
//
// Each prints JSON objects, one a line, on standard output. With
// WUBRIK_BENCH_SMAPS naming a folder, startup and play also leave there the
// program's /proc/PID/smaps as it was when its memory was read (for play, after
// playing and at the end), to see what each mapping holds.

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>
#include <X11/keysym.h>
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr const char* kPromptTitle = "Wubrik";
constexpr const char* kGameTitle = "Wubrikv2.2";

double msBetween(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

[[noreturn]] void fail(const std::string& why) {
    std::fprintf(stderr, "xwatch: %s\n", why.c_str());
    std::exit(1);
}

// ---------------------------------------------------------------- the X server

// Windows come and go under our feet, and some take no drawing (input-only
// ones refuse a Damage object): such errors are expected and ignored.
int ignoreErrors(Display*, XErrorEvent*) {
    return 0;
}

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
    Server() {
        display_ = XOpenDisplay(nullptr);
        if (!display_) fail("cannot open the display");
        XSetErrorHandler(ignoreErrors);
        int error = 0;
        if (!XDamageQueryExtension(display_, &damageEvent_, &error)) fail("no DAMAGE extension");
        int major = 0, minor = 0, opcode = 0;
        if (!XTestQueryExtension(display_, &opcode, &error, &major, &minor))
            fail("no XTEST extension");
        root_ = DefaultRootWindow(display_);
        XSelectInput(display_, root_, SubstructureNotifyMask);
        netWmName_ = XInternAtom(display_, "_NET_WM_NAME", False);
        utf8_ = XInternAtom(display_, "UTF8_STRING", False);
        XSync(display_, False);
    }
    ~Server() { XCloseDisplay(display_); }

    // Forgets every window seen, for a new run of the program.
    void forget() {
        pump(0ms);
        for (auto& [id, seen] : windows_) {
            if (seen.damage) XDamageDestroy(display_, seen.damage);
        }
        windows_.clear();
        XSync(display_, True);
    }

    // Handles events until done() or the timeout; false on the timeout.
    bool waitUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
        const auto deadline = Clock::now() + timeout;
        while (!done()) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            if (left <= 0ms) return false;
            pump(left);
        }
        return true;
    }

    void pause(std::chrono::milliseconds time) {
        const auto until = Clock::now() + time;
        waitUntil([&] { return Clock::now() >= until; }, time + 1ms);
    }

    // A mapped top-level window with this title, first mapped after since.
    WindowSeen* mapped(const std::string& title) {
        for (auto& [id, seen] : windows_) {
            if (seen.mapped && titleOf(seen) == title) return &seen;
        }
        return nullptr;
    }

    // Any mapped window besides the given one (the popup menu over the game).
    WindowSeen* mappedOtherThan(Window except) {
        for (auto& [id, seen] : windows_) {
            if (seen.mapped && id != except) return &seen;
        }
        return nullptr;
    }

    int mappedCount() const {
        int n = 0;
        for (const auto& [id, seen] : windows_) n += seen.mapped ? 1 : 0;
        return n;
    }

    WindowSeen* find(Window id) {
        auto it = windows_.find(id);
        return it == windows_.end() ? nullptr : &it->second;
    }

    void focus(Window window) {
        XSetInputFocus(display_, window, RevertToParent, CurrentTime);
        XSync(display_, False);
    }

    // Press and release, sent now; returns when the server has them.
    Clock::time_point key(KeySym symbol) {
        const KeyCode code = XKeysymToKeycode(display_, symbol);
        if (!code) fail("no key for a keysym");
        const auto at = Clock::now();
        XTestFakeKeyEvent(display_, code, True, CurrentTime);
        XTestFakeKeyEvent(display_, code, False, CurrentTime);
        XFlush(display_);
        return at;
    }

    // The screen's pixels in a rectangle, as the server holds them.
    std::vector<char> pixels(int x, int y, unsigned width, unsigned height) {
        XImage* image = XGetImage(display_, root_, x, y, width, height, AllPlanes, ZPixmap);
        if (!image) return {};
        std::vector<char> bytes(
            image->data, image->data + static_cast<std::size_t>(image->bytes_per_line) * height);
        XDestroyImage(image);
        return bytes;
    }

    void rightClickAt(int x, int y) {
        XTestFakeMotionEvent(display_, -1, x, y, CurrentTime);
        XSync(display_, False);
        pause(50ms);
        XTestFakeButtonEvent(display_, 3, True, CurrentTime);
        XTestFakeButtonEvent(display_, 3, False, CurrentTime);
        XFlush(display_);
    }

private:
    void pump(std::chrono::milliseconds timeout) {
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

    void handle(XEvent& event, Clock::time_point at) {
        if (event.type == CreateNotify && event.xcreatewindow.parent == root_) {
            WindowSeen& seen = windows_[event.xcreatewindow.window];
            seen.id = event.xcreatewindow.window;
            // Made before the window can be drawn into, so no drawing goes unseen.
            seen.damage = XDamageCreate(display_, seen.id, XDamageReportNonEmpty);
        } else if (event.type == MapNotify && event.xmap.event == root_) {
            WindowSeen& seen = windows_[event.xmap.window];
            seen.id = event.xmap.window;
            seen.mapped = true;
            if (!seen.mappedAt) seen.mappedAt = at;
        } else if (event.type == UnmapNotify && event.xunmap.event == root_) {
            if (auto* seen = find(event.xunmap.window)) seen->mapped = false;
        } else if (event.type == DestroyNotify && event.xdestroywindow.event == root_) {
            windows_.erase(event.xdestroywindow.window);
        } else if (event.type == damageEvent_ + XDamageNotify) {
            const auto& damage = *reinterpret_cast<XDamageNotifyEvent*>(&event);
            // Taking the damage away re-arms the report for the next drawing.
            XDamageSubtract(display_, damage.damage, None, None);
            if (auto* seen = find(damage.drawable); seen && seen->mapped) {
                ++seen->damageEvents;
                if (!seen->firstDamageAt) seen->firstDamageAt = at;
            }
        }
    }

    const std::string& titleOf(WindowSeen& seen) {
        if (seen.title.empty()) seen.title = readTitle(seen.id);
        return seen.title;
    }

    std::string readTitle(Window window) {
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

    Display* display_ = nullptr;
    Window root_ = 0;
    int damageEvent_ = 0;
    Atom netWmName_ = 0;
    Atom utf8_ = 0;
    std::map<Window, WindowSeen> windows_;
};

// ---------------------------------------------------------------- the program

struct Program {
    pid_t pid = 0;
    Clock::time_point startedAt;
};

Program start(const std::string& path) {
    Program program;
    char* argv[] = {const_cast<char*>(path.c_str()), nullptr};
    program.startedAt = Clock::now();
    if (posix_spawn(&program.pid, path.c_str(), nullptr, nullptr, argv, environ) != 0) {
        fail("cannot start " + path);
    }
    return program;
}

void stop(Program& program) {
    if (program.pid <= 0) return;
    kill(program.pid, SIGKILL);
    waitpid(program.pid, nullptr, 0);
    program.pid = 0;
}

// Run time of every thread of the process, in nanoseconds (schedstat), and
// user plus system time in clock ticks (stat), the usual but coarse measure.
struct CpuTime {
    std::uint64_t ns = 0;
    std::uint64_t ticks = 0;
};

CpuTime cpuTime(pid_t pid) {
    CpuTime total;
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    if (DIR* dir = opendir(tasks.c_str())) {
        while (dirent* entry = readdir(dir)) {
            if (entry->d_name[0] == '.') continue;
            std::ifstream schedstat(tasks + "/" + entry->d_name + "/schedstat");
            std::uint64_t ran = 0;
            if (schedstat >> ran) total.ns += ran;
        }
        closedir(dir);
    }
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(stat, line);
    // Fields after the command's closing parenthesis; utime and stime are the 12th and 13th.
    std::istringstream fields(line.substr(line.rfind(')') + 2));
    std::string field;
    for (int i = 1; i <= 13 && fields >> field; ++i) {
        if (i == 12 || i == 13) total.ticks += std::stoull(field);
    }
    return total;
}

long statusKb(pid_t pid, const char* key) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    const std::string wanted = std::string(key) + ":";
    while (std::getline(status, line)) {
        if (line.rfind(wanted, 0) == 0) return std::atol(line.c_str() + wanted.size());
    }
    return -1;
}

// Shared pages (libraries, fonts, the X server's shared image) count whole in
// every process that maps them; Pss shares them out, Private is the process's own.
long rollupKb(pid_t pid, const char* key) {
    std::ifstream rollup("/proc/" + std::to_string(pid) + "/smaps_rollup");
    std::string line;
    const std::string wanted = std::string(key) + ":";
    long total = 0;
    while (std::getline(rollup, line)) {
        if (line.rfind(wanted, 0) == 0) total += std::atol(line.c_str() + wanted.size());
    }
    return total;
}

void keepSmaps(pid_t pid, const char* what) {
    const char* folder = std::getenv("WUBRIK_BENCH_SMAPS");
    if (!folder || !*folder) return;
    std::ifstream from("/proc/" + std::to_string(pid) + "/smaps");
    std::ofstream to(std::string(folder) + "/" + what + "-" + std::to_string(pid) + ".smaps");
    to << from.rdbuf();
}

// Times any thread of the process gave up the processor to wait: its wake-ups.
long wakeups(pid_t pid) {
    long total = 0;
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    if (DIR* dir = opendir(tasks.c_str())) {
        while (dirent* entry = readdir(dir)) {
            if (entry->d_name[0] == '.') continue;
            std::ifstream status(tasks + "/" + entry->d_name + "/status");
            std::string line;
            while (std::getline(status, line)) {
                if (line.rfind("voluntary_ctxt_switches:", 0) == 0)
                    total += std::atol(line.c_str() + 24);
            }
        }
        closedir(dir);
    }
    return total;
}

// The name prompt up and drawn, given the focus. With cpuAtMap, the run time
// of all the program's threads when the prompt was first seen mapped: on a
// busy machine a steadier measure of the work done before it than the clock.
WindowSeen& waitForPrompt(Server& x, pid_t pid = 0, double* cpuAtMap = nullptr) {
    WindowSeen* prompt = nullptr;
    const bool seen = x.waitUntil(
        [&] {
            prompt = x.mapped(kPromptTitle);
            if (prompt && cpuAtMap && *cpuAtMap < 0) *cpuAtMap = cpuTime(pid).ns / 1e6;
            return prompt && prompt->firstDamageAt;
        },
        10s);
    if (!seen) fail("the name prompt did not show");
    return *prompt;
}

WindowSeen& waitForGame(Server& x) {
    WindowSeen* game = nullptr;
    if (!x.waitUntil([&] { return (game = x.mapped(kGameTitle)) && game->firstDamageAt; }, 10s)) {
        fail("the game window did not show");
    }
    return *game;
}

// Answers the prompt with Return; the time the key went out.
Clock::time_point answerPrompt(Server& x, WindowSeen& prompt) {
    x.pause(300ms);  // let it take its first paint and settle
    x.focus(prompt.id);
    x.pause(100ms);
    return x.key(XK_Return);
}

// Answers the name prompt of a program just started and gives its game window
// the keyboard.
WindowSeen& reachGame(Server& x) {
    answerPrompt(x, waitForPrompt(x));
    WindowSeen& game = waitForGame(x);
    x.focus(game.id);
    return game;
}

// ---------------------------------------------------------------- start-up

int startup(const std::string& program, int runs) {
    Server x;
    for (int run = 0; run <= runs; ++run) {  // run 0 warms the caches and is not counted
        x.forget();
        Program p = start(program);
        double promptCpu = -1;
        WindowSeen& prompt = waitForPrompt(x, p.pid, &promptCpu);
        const double promptMapped = msBetween(p.startedAt, *prompt.mappedAt);
        const double promptDrawn = msBetween(p.startedAt, *prompt.firstDamageAt);
        const auto answeredAt = answerPrompt(x, prompt);
        WindowSeen& game = waitForGame(x);
        const double gameMapped = msBetween(answeredAt, *game.mappedAt);
        const double gameDrawn = msBetween(answeredAt, *game.firstDamageAt);
        x.pause(500ms);
        keepSmaps(p.pid, "startup");
        std::printf(
            "{\"what\": \"startup\", \"run\": %d, \"prompt_mapped_ms\": %.3f, "
            "\"prompt_drawn_ms\": %.3f, \"game_mapped_ms\": %.3f, \"game_drawn_ms\": %.3f, "
            "\"prompt_cpu_ms\": %.3f, \"vm_hwm_kb\": %ld}\n",
            run, promptMapped, promptDrawn, gameMapped, gameDrawn, promptCpu,
            statusKb(p.pid, "VmHWM"));
        std::fflush(stdout);
        stop(p);
    }
    return 0;
}

// ---------------------------------------------------------------- playing

struct StateCost {
    double cpuPercent = 0;          // of one core, from schedstat
    double cpuMsPerMinute = 0;      // the same, as milliseconds of CPU per minute
    double tickCpuMsPerMinute = 0;  // from utime + stime
    double serverCpuPercent = NAN;
    double repaintsPerSecond = 0;
    double wakeupsPerSecond = 0;
    long rssKb = 0;
};

StateCost measureState(Server& x, pid_t pid, WindowSeen& game, double seconds, pid_t server) {
    const long tick = sysconf(_SC_CLK_TCK);
    const int repaintsBefore = game.damageEvents;
    const long wakeupsBefore = wakeups(pid);
    const CpuTime before = cpuTime(pid);
    const CpuTime serverBefore = server > 0 ? cpuTime(server) : CpuTime{};
    const auto from = Clock::now();
    x.pause(std::chrono::milliseconds(static_cast<long>(seconds * 1000)));
    const CpuTime after = cpuTime(pid);
    const long wakeupsAfter = wakeups(pid);
    const CpuTime serverAfter = server > 0 ? cpuTime(server) : CpuTime{};
    const double wallMs = msBetween(from, Clock::now());
    StateCost cost;
    const double cpuMs = static_cast<double>(after.ns - before.ns) / 1e6;
    cost.cpuPercent = 100.0 * cpuMs / wallMs;
    cost.cpuMsPerMinute = cpuMs / wallMs * 60000.0;
    cost.tickCpuMsPerMinute =
        static_cast<double>(after.ticks - before.ticks) * 1000.0 / tick / wallMs * 60000.0;
    if (server > 0)
        cost.serverCpuPercent =
            100.0 * static_cast<double>(serverAfter.ns - serverBefore.ns) / 1e6 / wallMs;
    cost.repaintsPerSecond = (game.damageEvents - repaintsBefore) / wallMs * 1000.0;
    cost.wakeupsPerSecond = static_cast<double>(wakeupsAfter - wakeupsBefore) / wallMs * 1000.0;
    cost.rssKb = statusKb(pid, "VmRSS");
    return cost;
}

void printState(const char* state, const StateCost& cost, double seconds) {
    std::printf(
        "{\"what\": \"play\", \"state\": \"%s\", \"seconds\": %.1f, \"cpu_percent\": %.4f, "
        "\"cpu_ms_per_minute\": %.2f, \"stat_cpu_ms_per_minute\": %.1f, "
        "\"server_cpu_percent\": %.4f, \"repaints_per_second\": %.2f, "
        "\"wakeups_per_second\": %.1f, \"rss_kb\": %ld}\n",
        state, seconds, cost.cpuPercent, cost.cpuMsPerMinute, cost.tickCpuMsPerMinute,
        std::isfinite(cost.serverCpuPercent) ? cost.serverCpuPercent : -1.0, cost.repaintsPerSecond,
        cost.wakeupsPerSecond, cost.rssKb);
    std::fflush(stdout);
}

// The popup menu, by keyboard: 使用说明, 时间设定, 速度 > (Level1, Level2, Level3), 退出.
bool chooseLevel3(Server& x, WindowSeen& game) {
    x.rightClickAt(1000, 700);
    WindowSeen* menu = nullptr;
    if (!x.waitUntil([&] { return (menu = x.mappedOtherThan(game.id)) != nullptr; }, 3s))
        return false;
    x.pause(150ms);
    for (KeySym k : {XK_Down, XK_Down, XK_Down, XK_Right}) {
        x.key(k);
        x.pause(60ms);
    }
    if (!x.waitUntil([&] { return x.mappedCount() >= 3; }, 2s)) return false;  // the submenu
    x.pause(100ms);
    for (KeySym k : {XK_Down, XK_Down, XK_Return}) {
        x.key(k);
        x.pause(60ms);
    }
    return x.waitUntil([&] { return x.mappedCount() == 1; }, 2s);
}

// The popup menu's 时间设定, answered with a limit of one minute.
bool setOneMinuteLimit(Server& x, WindowSeen& game) {
    x.rightClickAt(1000, 700);
    if (!x.waitUntil([&] { return x.mappedOtherThan(game.id) != nullptr; }, 3s)) return false;
    x.pause(150ms);
    for (KeySym k : {XK_Down, XK_Down, XK_Return}) {  // 使用说明, then 时间设定
        x.key(k);
        x.pause(60ms);
    }
    WindowSeen* prompt = nullptr;
    if (!x.waitUntil([&] { return (prompt = x.mappedOtherThan(game.id)) && prompt->firstDamageAt; },
                     3s))
        return false;
    x.pause(200ms);
    x.focus(prompt->id);
    x.pause(100ms);
    for (KeySym k : {XK_1, XK_Return}) {
        x.key(k);
        x.pause(60ms);
    }
    return x.waitUntil([&] { return x.mappedCount() == 1; }, 2s);
}

void printMemory(pid_t pid, const char* state) {
    std::printf(
        "{\"what\": \"memory\", \"state\": \"%s\", \"vm_hwm_kb\": %ld, \"vm_rss_kb\": %ld, "
        "\"pss_kb\": %ld, \"private_kb\": %ld, \"threads\": %ld}\n",
        state, statusKb(pid, "VmHWM"), statusKb(pid, "VmRSS"), rollupKb(pid, "Pss"),
        rollupKb(pid, "Private_Clean") + rollupKb(pid, "Private_Dirty"), statusKb(pid, "Threads"));
    std::fflush(stdout);
}

// Playing, then a game of one minute to its end: the CPU before the first key,
// falling at Level3 after a hit (the first letter) and paused, with the
// memory after that; then the menu's time limit of one minute, given while
// paused, and the memory and the threads once the question at its end shows.
int play(const std::string& program, double seconds, pid_t server) {
    Server x;
    Program p = start(program);
    WindowSeen& game = reachGame(x);
    x.pause(2s);

    printState("before the first key", measureState(x, p.pid, game, seconds, server), seconds);

    if (!chooseLevel3(x, game)) fail("the popup menu did not do as expected");
    x.focus(game.id);
    x.pause(100ms);
    x.key(XK_a);  // the first letter is always "a": the hit starts the fall at the new speed
    x.pause(1s);
    printState("falling at Level3", measureState(x, p.pid, game, seconds, server), seconds);

    x.key(XK_Return);
    x.pause(1s);
    printState("paused", measureState(x, p.pid, game, seconds, server), seconds);
    printMemory(p.pid, "after playing");
    keepSmaps(p.pid, "play");

    // The countdown runs on through the pause, from the limit just set; at
    // its end the question "时间到,是否继续?" shows.
    if (!setOneMinuteLimit(x, game)) fail("the time prompt did not do as expected");
    const auto limitSet = Clock::now();
    WindowSeen* question = nullptr;
    if (!x.waitUntil(
            [&] { return (question = x.mappedOtherThan(game.id)) && question->firstDamageAt; },
            75s))
        fail("the game did not end");
    x.pause(1s);
    std::printf("{\"what\": \"game end\", \"seconds_after_the_limit\": %.1f}\n",
                msBetween(limitSet, Clock::now()) / 1000);
    printMemory(p.pid, "end of a game");
    keepSmaps(p.pid, "end");
    stop(p);
    return 0;
}

// The cost of whatever the program does once its game window shows, untouched:
// for the bare program, which changes its window as the game does in one state.
int shown(const std::string& program, double seconds, pid_t server) {
    Server x;
    Program p = start(program);
    WindowSeen& game = reachGame(x);
    x.pause(2s);
    printState("shown", measureState(x, p.pid, game, seconds, server), seconds);
    std::printf(
        "{\"what\": \"memory\", \"vm_hwm_kb\": %ld, \"vm_rss_kb\": %ld, \"threads\": %ld}\n",
        statusKb(p.pid, "VmHWM"), statusKb(p.pid, "VmRSS"), statusKb(p.pid, "Threads"));
    keepSmaps(p.pid, "shown");
    stop(p);
    return 0;
}

// ---------------------------------------------------------------- key to sound

// Reads the sink's monitor through parec and keeps, for each loud stretch, the
// moment its first block arrived.
class Recorder {
public:
    explicit Recorder(const std::string& sink) {
        int pipeFds[2];
        if (pipe(pipeFds) != 0) fail("no pipe");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
        posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
        const std::string device = sink + ".monitor";
        const char* argv[] = {"parec",        "--raw",        "--format=s16le",
                              "--rate=44100", "--channels=1", "--latency-msec=1",
                              "-d",           device.c_str(), nullptr};
        if (posix_spawnp(&pid_, "parec", &actions, nullptr, const_cast<char**>(argv), environ) !=
            0) {
            fail("cannot start parec");
        }
        posix_spawn_file_actions_destroy(&actions);
        close(pipeFds[1]);
        fd_ = pipeFds[0];
        reader_ = std::thread([this] { read(); });
    }
    ~Recorder() {
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
        reader_.join();
        close(fd_);
    }

    // The arrival of the first loud block after the given time, if any yet.
    std::optional<Clock::time_point> loudSince(Clock::time_point since) {
        std::lock_guard lock(mutex_);
        for (const auto at : loudStarts_) {
            if (at >= since) return at;
        }
        return std::nullopt;
    }
    Clock::time_point lastLoud() {
        std::lock_guard lock(mutex_);
        return lastLoud_;
    }
    bool receiving() const { return bytes_.load() > 0; }

private:
    static constexpr int kLoud = 1000;  // of 32767: about -30 dB
    static constexpr auto kQuietGap = 50ms;

    void read() {
        std::int16_t samples[4096];
        for (;;) {
            const ssize_t got = ::read(fd_, samples, sizeof samples);
            if (got <= 0) return;
            const auto at = Clock::now();
            bytes_ += got;
            bool loud = false;
            for (ssize_t i = 0; i < got / 2; ++i) loud = loud || std::abs(samples[i]) > kLoud;
            if (!loud) continue;
            std::lock_guard lock(mutex_);
            if (at - lastLoud_ > kQuietGap) loudStarts_.push_back(at);
            lastLoud_ = at;
        }
    }

    pid_t pid_ = 0;
    int fd_ = -1;
    std::thread reader_;
    std::mutex mutex_;
    std::vector<Clock::time_point> loudStarts_;
    Clock::time_point lastLoud_{};
    std::atomic<long> bytes_{0};
};

int sound(const std::string& program, int hits, const std::string& sink) {
    Server x;
    Recorder recorder(sink);
    Program p = start(program);
    reachGame(x);
    x.pause(1500ms);  // the sound is readied once the window shows
    if (!recorder.receiving()) fail("parec records nothing");

    auto quiet = [&] {
        x.waitUntil([&] { return Clock::now() - recorder.lastLoud() > 200ms; }, 3s);
    };
    // One key; the time from it to the first loud block, if it came within wait.
    auto keyToSound = [&](KeySym key, std::chrono::milliseconds wait) -> std::optional<double> {
        const auto sent = x.key(key);
        std::optional<Clock::time_point> heard;
        x.waitUntil([&] { return (heard = recorder.loudSince(sent)).has_value(); }, wait);
        if (!heard) return std::nullopt;
        return msBetween(sent, *heard);
    };

    std::vector<double> latencies;
    // The first letter is always "a": a hit whose key is known, however slow the sound.
    quiet();
    const auto first = keyToSound(XK_a, 2s);
    if (!first) fail("the first hit made no sound");
    latencies.push_back(*first);
    // Later letters are drawn at random: try each in turn, giving each key long
    // enough that a sound cannot belong to the key before it.
    const auto wait =
        std::chrono::milliseconds(std::clamp(static_cast<long>(*first * 3 + 15), 40L, 400L));
    int misses = 0;
    while (static_cast<int>(latencies.size()) < hits) {
        quiet();
        bool hit = false;
        for (KeySym letter = XK_a; letter <= XK_z && !hit; ++letter) {
            if (const auto latency = keyToSound(letter, wait)) {
                latencies.push_back(*latency);
                hit = true;
            }
        }
        if (!hit && ++misses > 3) fail("no letter made a sound");
    }
    std::string list;
    for (double l : latencies) list += (list.empty() ? "" : ", ") + std::to_string(l);
    std::printf("{\"what\": \"sound\", \"wait_per_key_ms\": %ld, \"latencies_ms\": [%s]}\n",
                static_cast<long>(wait.count()), list.c_str());
    x.key(XK_Escape);
    x.pause(200ms);
    stop(p);
    return 0;
}

// ---------------------------------------------------------------- TuxType

// Debian's tuxtype, for scale: at its main menu, then through Fish Cascade,
// Easy, the first word list, to the end of that game, which comes when its
// lives are lost (no key is typed) and it shows its level menu again. That
// menu is told by the title in its top-left corner, as it was before the game.
int tuxtype(const std::string& program, double timeoutSeconds) {
    Server x;
    Program p = start(program);
    WindowSeen* window = nullptr;
    if (!x.waitUntil([&] { return (window = x.mappedOtherThan(0)) && window->firstDamageAt; }, 10s))
        fail("TuxType did not show");
    x.pause(3s);
    printMemory(p.pid, "menu");
    x.focus(window->id);
    x.key(XK_Return);  // Fish Cascade
    x.pause(1500ms);
    const std::vector<char> levelMenu = x.pixels(0, 0, 200, 60);
    x.key(XK_Return);  // Easy
    x.pause(1500ms);
    x.key(XK_Return);  // the first word list
    x.pause(3s);
    if (x.pixels(0, 0, 200, 60) == levelMenu) fail("TuxType's game did not start");
    printMemory(p.pid, "playing");
    const auto started = Clock::now();
    const bool ended = x.waitUntil(
        [&] {
            x.pause(500ms);
            return x.pixels(0, 0, 200, 60) == levelMenu;
        },
        std::chrono::milliseconds(static_cast<long>(timeoutSeconds * 1000)));
    if (!ended) fail("TuxType's game did not end");
    x.pause(1s);
    std::printf("{\"what\": \"tuxtype game\", \"seconds\": %.1f}\n",
                msBetween(started, Clock::now()) / 1000);
    printMemory(p.pid, "end of a game");
    stop(p);
    return 0;
}

int usage() {
    std::fprintf(stderr,
                 "usage: xwatch startup PROGRAM RUNS | play PROGRAM SECONDS [SERVER_PID] | "
                 "sound PROGRAM HITS SINK | shown PROGRAM SECONDS [SERVER_PID] | "
                 "tuxtype PROGRAM TIMEOUT\n");
    return 2;
}

}  // namespace

int main(int argc, char* argv[]) {
    if (argc < 4) return usage();
    const std::string what = argv[1];
    const std::string program = argv[2];
    signal(SIGPIPE, SIG_IGN);
    if (what == "startup") return startup(program, std::atoi(argv[3]));
    if (what == "play") return play(program, std::atof(argv[3]), argc > 4 ? std::atoi(argv[4]) : 0);
    if (what == "shown")
        return shown(program, std::atof(argv[3]), argc > 4 ? std::atoi(argv[4]) : 0);
    if (what == "sound" && argc > 4) return sound(program, std::atoi(argv[3]), argv[4]);
    if (what == "tuxtype") return tuxtype(program, std::atof(argv[3]));
    return usage();
}
