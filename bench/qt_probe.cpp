// The real Qt runtime with the real game handlers, watched from inside: every
// event the game hears passes through a recorder on its way to Form1, and the
// application timestamps key presses and the paints and flushes that follow.
// Runs offscreen unless told otherwise (QT_QPA_PLATFORM=xcb under an X server).
//
//   wubrik_qt_probe timers MS SECONDS   fall ticks at MS (300, 100 or 50)
//   wubrik_qt_probe countdown SECONDS   the countdown's and the clock's drift
//   wubrik_qt_probe keys COUNT          key to screen, hits and misses
//   wubrik_qt_probe allocs SECONDS      heap allocations per tick, hit and miss
//   wubrik_qt_probe events SECONDS      what the event loop handles, per second, in
//                                       each state of a game: where wake-ups come from
//
// With WUBRIK_BENCH_TRACE=fall, hit or miss, allocs also prints to standard
// error the call stacks that allocate in that event, most frequent first.
//
// Each prints one JSON object on standard output.

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QInputDialog>
#include <QKeyEvent>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "bench/alloc_count.h"
#include "game/form1.h"
#include "game/form1_description.h"
#include "host/form_session.h"
#include "host/qt/qt_backend.h"
#include "host/qt/qt_services.h"
#include "host/sound_player.h"
#include "host/system_services.h"
#ifdef WUBRIK_BENCH_WAVE_PLAYER
#include "host/pulse_sound/wave_player.h"
#endif

namespace {

using namespace wubrik;
using namespace wubrik::game::form1;
using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

// ---------------------------------------------------------------- statistics

double quantile(std::vector<double> values, double q) {
    if (values.empty()) return NAN;
    std::sort(values.begin(), values.end());
    const double at = q * static_cast<double>(values.size() - 1);
    const auto low = static_cast<std::size_t>(std::floor(at));
    const auto high = std::min(low + 1, values.size() - 1);
    return values[low] + (values[high] - values[low]) * (at - static_cast<double>(low));
}

double mean(const std::vector<double>& values) {
    if (values.empty()) return NAN;
    return std::accumulate(values.begin(), values.end(), 0.0) / static_cast<double>(values.size());
}

std::vector<double> absolute(std::vector<double> values) {
    for (double& v : values) v = std::fabs(v);
    return values;
}

// A flat JSON object, written as it is built.
class Json {
public:
    Json& add(const char* key, double value) {
        char number[64];
        if (std::isfinite(value)) {
            std::snprintf(number, sizeof number, "%.4f", value);
        } else {
            std::snprintf(number, sizeof number, "null");
        }
        return raw(key, number);
    }
    Json& add(const char* key, const std::string& text) { return raw(key, "\"" + text + "\""); }
    Json& summary(const std::string& prefix, const std::vector<double>& values) {
        add((prefix + "_n").c_str(), static_cast<double>(values.size()));
        add((prefix + "_median").c_str(), quantile(values, 0.5));
        add((prefix + "_p99").c_str(), quantile(values, 0.99));
        add((prefix + "_max").c_str(), quantile(values, 1.0));
        add((prefix + "_min").c_str(), quantile(values, 0.0));
        return add((prefix + "_mean").c_str(), mean(values));
    }
    void print() const { std::printf("{%s}\n", body_.c_str()); }

private:
    Json& raw(const std::string& key, const std::string& value) {
        if (!body_.empty()) body_ += ", ";
        body_ += "\"" + key + "\": " + value;
        return *this;
    }
    std::string body_;
};

// ---------------------------------------------------------------- the game, watched

class SilentSound final : public host::SoundPlayer {
public:
    void play(const std::filesystem::path&) override {}
};

// Stands between the runtime and Form1: notes when each event arrives and what
// it allocated, then lets the game handle it as usual.
class Recorder final : public host::FormEvents {
public:
    explicit Recorder(game::Form1& game) : game_(game) {}

    void load() override { game_.load(); }
    void keyPress(std::uint16_t code) override {
        const auto before = bench::allocationsOnThisThread();
        game_.keyPress(code);
        keyAllocations = bench::allocationsOnThisThread() - before;
    }
    void mouseDown(int buttons) override { game_.mouseDown(buttons); }
    void menuClick(host::MenuId entry) override { game_.menuClick(entry); }
    void timerTick(host::TimerId timer) override {
        const auto at = Clock::now();
        const auto before = bench::allocationsOnThisThread();
        game_.timerTick(timer);
        const auto inHandler = bench::allocationsOnThisThread() - before;
        ticks.push_back({timer.index, at, before, inHandler});
    }

    struct Tick {
        int timer;
        Clock::time_point at;
        std::uint64_t allocationsBefore;
        std::uint64_t allocationsInHandler;
    };
    std::vector<Tick> ticks;
    std::uint64_t keyAllocations = 0;  // in the last key's handler

private:
    game::Form1& game_;
};

// Timestamps what a key sets off: the key reaching the game window, the paint
// of the widget it changes, and the end of the flush that puts it on screen.
class ProbeApplication final : public QApplication {
public:
    using QApplication::QApplication;

    QWindow* gameWindow = nullptr;
    QWidget* gameWidget = nullptr;
    QWidget* target = nullptr;  // the widget whose paint shows the key's effect

    Clock::time_point keyAt{};
    Clock::time_point targetPaintedAt{};
    Clock::time_point flushedAt{};
    bool targetPainted = false;
    bool flushed = false;

    void expect(QWidget* widget) {
        target = widget;
        targetPainted = false;
        flushed = false;
    }

    // Events handled while counting, by receiver (its class, and its name when
    // it has one) and event type: how many, and the time spent in them,
    // nested events included.
    struct Handled {
        int count = 0;
        double ms = 0;
    };
    bool counting = false;
    std::map<std::pair<std::string, int>, Handled> handled;

    bool notify(QObject* receiver, QEvent* event) override {
        if (!counting) return observe(receiver, event);
        std::string name = receiver->metaObject()->className();
        if (!receiver->objectName().isEmpty())
            name.append(" ").append(receiver->objectName().toStdString());
        const int type = static_cast<int>(event->type());
        const auto from = Clock::now();
        const bool result = observe(receiver, event);
        Handled& h = handled[{name, type}];
        ++h.count;
        h.ms += msSince(from, Clock::now());
        return result;
    }

private:
    bool observe(QObject* receiver, QEvent* event) {
        const QEvent::Type type = event->type();
        if (type == QEvent::KeyPress && receiver == gameWindow) keyAt = Clock::now();
        const bool result = QApplication::notify(receiver, event);
        if (type == QEvent::Paint && receiver == target && target) {
            targetPainted = true;
            targetPaintedAt = Clock::now();
        } else if (type == QEvent::UpdateRequest && targetPainted && !flushed &&
                   (receiver == gameWidget || receiver == gameWindow)) {
            flushed = true;
            flushedAt = Clock::now();
        }
        return result;
    }
};

ProbeApplication* probeApp() {
    return static_cast<ProbeApplication*>(QCoreApplication::instance());
}

// The input box on the screen, if any. The name prompt is modal to nothing
// (there is no window of ours under it), so it is looked for among the
// top-level windows rather than as the active modal one.
QInputDialog* shownInputBox() {
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (auto* dialog = qobject_cast<QInputDialog*>(top); dialog && dialog->isVisible())
            return dialog;
    }
    return nullptr;
}

// Answers the name prompt as soon as it is up.
void answerPromptsWith(const QString& name) {
    auto* poll = new QTimer(QCoreApplication::instance());
    QObject::connect(poll, &QTimer::timeout, [name, poll] {
        if (auto* dialog = shownInputBox()) {
            dialog->setTextValue(name);
            dialog->accept();
            poll->deleteLater();  // it would wake the event loop for nothing from now on
        }
    });
    poll->start(5);
}

// Runs the event loop for a while, as the program's own loop would.
void runFor(double ms) {
    QEventLoop loop;
    QTimer::singleShot(static_cast<int>(ms), Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

QWidget* child(QWidget* form, const char* name) {
    auto* found = form->findChild<QWidget*>(QString::fromLatin1(name));
    if (!found) {
        std::fprintf(stderr, "no element %s in the game window\n", name);
        std::exit(2);
    }
    return found;
}

struct Session {
    Session() : form(runtime, services), recorder(form) {}

    void open() {
        answerPromptsWith(QStringLiteral("bench"));
        runtime.show(game::kForm1, recorder);
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (top->objectName() == QLatin1String("Form1") && top->isVisible()) widget = top;
        }
        if (!widget) {
            std::fprintf(stderr, "the game window did not open\n");
            std::exit(2);
        }
        window = widget->windowHandle();
        probeApp()->gameWidget = widget;
        probeApp()->gameWindow = window;
        runFor(300);  // the first paint and whatever settles after it
    }

    // A key as the platform delivers it to the game window: press, then release.
    void key(char c) {
        const int code = c == '\r' ? Qt::Key_Return : Qt::Key_A + (c - 'a');
        const QString text(QChar::fromLatin1(c));
        QKeyEvent press(QEvent::KeyPress, code, Qt::NoModifier, text);
        QCoreApplication::sendEvent(window, &press);
        QKeyEvent release(QEvent::KeyRelease, code, Qt::NoModifier, text);
        QCoreApplication::sendEvent(window, &release);
    }

    char shownLetter() const {
        const std::string shown = runtime.text(Label1);
        return shown.empty() ? 'a' : shown[0];
    }

    char missLetter() const {
        const char shown = shownLetter();
        return shown == 'z' ? 'y' : 'z';
    }

    // Handles posted events (the repaint among them) until the paint of the
    // expected widget has been flushed; false if that never came.
    bool settle() {
        QElapsedTimer waited;
        waited.start();
        while (!probeApp()->flushed) {
            QCoreApplication::processEvents(QEventLoop::AllEvents);
            if (waited.elapsed() > 1000) return false;
        }
        return true;
    }

#ifdef WUBRIK_BENCH_WAVE_PLAYER
    host::pulse_sound::WavePlayer sound;
#else
    SilentSound sound;
#endif
    host::SystemServices services{host::qt::serviceParts(sound, host::ProgramLayout::portable())};
    host::qt::QtBackend backend;
    host::FormSession runtime{backend, services};
    game::Form1 form;
    Recorder recorder;
    QWidget* widget = nullptr;
    QWindow* window = nullptr;
};

constexpr bool kWithSound =
#ifdef WUBRIK_BENCH_WAVE_PLAYER
    true;
#else
    false;
#endif

host::MenuId levelFor(int ms) {
    if (ms >= 300) return mnuLevel1;
    if (ms >= 100) return mnuLevel2;
    return mnuLevel3;
}

// ---------------------------------------------------------------- measurements

// The fall's ticks at one speed: how far each interval is from the period, and
// how far the last tick is from where the first one's rhythm puts it.
int measureTimers(Session& session, int periodMs, double seconds) {
    session.recorder.menuClick(levelFor(periodMs));
    session.key('a');  // the first letter is always "a": the hit starts the fall
    runFor(seconds * 1000.0 + periodMs / 2.0);

    std::vector<Clock::time_point> at;
    for (const auto& tick : session.recorder.ticks) {
        if (tick.timer == Timer2.index) at.push_back(tick.at);
    }
    std::vector<double> deviation;
    for (std::size_t i = 1; i < at.size(); ++i)
        deviation.push_back(msSince(at[i - 1], at[i]) - periodMs);
    const double drift = at.size() > 1 ? msSince(at.front(), at.back()) -
                                             static_cast<double>(periodMs) * (at.size() - 1)
                                       : NAN;
    Json json;
    json.add("what", std::string("timers")).add("period_ms", periodMs).add("seconds", seconds);
    json.summary("deviation", deviation).summary("abs_deviation", absolute(deviation));
    json.add("drift_ms", drift).print();
    return 0;
}

// The countdown (and the clock beside it) over a long run: where its last tick
// falls against whole seconds counted from its first.
int measureCountdown(Session& session, double seconds) {
    session.key('a');  // the first key starts the countdown
    runFor(seconds * 1000.0 + 500.0);
    Json json;
    json.add("what", std::string("countdown")).add("seconds", seconds);
    for (const auto& [name, id] : {std::pair{"countdown", Timer4}, std::pair{"clock", Timer3}}) {
        std::vector<Clock::time_point> at;
        for (const auto& tick : session.recorder.ticks) {
            if (tick.timer == id.index) at.push_back(tick.at);
        }
        std::vector<double> deviation;
        for (std::size_t i = 1; i < at.size(); ++i)
            deviation.push_back(msSince(at[i - 1], at[i]) - 1000.0);
        const double span = at.size() > 1 ? msSince(at.front(), at.back()) : NAN;
        const double drift = span - 1000.0 * static_cast<double>(at.size() - 1);
        const std::string prefix(name);
        json.add((prefix + "_ticks").c_str(), static_cast<double>(at.size()));
        json.add((prefix + "_drift_ms").c_str(), drift);
        json.add((prefix + "_drift_ms_per_minute").c_str(), drift / span * 60000.0);
        json.summary(prefix + "_abs_deviation", absolute(deviation));
    }
    json.print();
    return 0;
}

// Key to screen: from the key reaching the game window to the end of the flush
// that carries the changed widget, the score box for a hit and the typing line
// for a miss. The fall runs at its starting speed meanwhile, as in a game.
int measureKeys(Session& session, int count) {
    auto* app = probeApp();
    QWidget* score = child(session.widget, "Text4");
    QWidget* typing = child(session.widget, "Text5");
    std::mt19937 pause(42);
    std::vector<double> hitPaint, hitFlush, missPaint, missFlush;
    int lost = 0;
    for (int i = 0; i < count * 2; ++i) {
        runFor(15 + pause() % 20);  // off the fall's rhythm
        const bool hit = i % 2 == 0;
        app->expect(hit ? score : typing);
        session.key(hit ? session.shownLetter() : session.missLetter());
        if (!session.settle()) {
            ++lost;
            continue;
        }
        auto& paint = hit ? hitPaint : missPaint;
        auto& flush = hit ? hitFlush : missFlush;
        paint.push_back(msSince(app->keyAt, app->targetPaintedAt));
        flush.push_back(msSince(app->keyAt, app->flushedAt));
        app->expect(nullptr);
    }
    Json json;
    json.add("what", std::string("keys"))
        .add("platform", QGuiApplication::platformName().toStdString());
    json.add("sound", std::string(kWithSound ? "WavePlayer" : "none")).add("lost", lost);
    json.summary("hit_paint_ms", hitPaint).summary("hit_screen_ms", hitFlush);
    json.summary("miss_paint_ms", missPaint).summary("miss_screen_ms", missFlush);
    json.print();
    return 0;
}

// Allocations in steady state. Fall ticks: everything between one tick of the
// fall and the next (its handler, the repaint, the event loop), over intervals
// in which no other timer ticked. Keys: from the press to the flush of its
// repaint, again only where no timer ticked meanwhile.
int measureAllocations(Session& session, double seconds) {
    auto* app = probeApp();
    session.recorder.menuClick(mnuLevel3);
    session.key('a');
    const std::string trace = qEnvironmentVariable("WUBRIK_BENCH_TRACE").toStdString();
    runFor(2000);  // past everything that happens once
    const std::size_t firstTick = session.recorder.ticks.size();
    if (trace == "fall") bench::startTracing();
    runFor(seconds * 1000.0);
    if (trace == "fall") {
        bench::stopTracing();
        bench::printTraces(stderr, 40,
                           static_cast<double>(session.recorder.ticks.size() - firstTick));
    }
    const auto& ticks = session.recorder.ticks;

    std::vector<double> perTick, perTickHandler, clockHandler, countdownHandler;
    std::size_t previousFall = SIZE_MAX;
    bool otherTimer = false;
    for (std::size_t i = firstTick; i < ticks.size(); ++i) {
        const auto& tick = ticks[i];
        if (tick.timer != Timer2.index) {
            otherTimer = true;
            (tick.timer == Timer3.index ? clockHandler : countdownHandler)
                .push_back(static_cast<double>(tick.allocationsInHandler));
            continue;
        }
        perTickHandler.push_back(static_cast<double>(tick.allocationsInHandler));
        if (previousFall != SIZE_MAX && !otherTimer) {
            perTick.push_back(static_cast<double>(tick.allocationsBefore -
                                                  ticks[previousFall].allocationsBefore));
        }
        previousFall = i;
        otherTimer = false;
    }

    QWidget* score = child(session.widget, "Text4");
    QWidget* typing = child(session.widget, "Text5");
    std::vector<double> hitHandler, missHandler;
    auto keyAllocations = [&](bool hit, int count, std::vector<double>& out) {
        for (int i = 0; i < count; ++i) {
            runFor(20);
            const std::size_t ticksBefore = ticks.size();
            app->expect(hit ? score : typing);
            const char letter = hit ? session.shownLetter() : session.missLetter();
            const auto before = bench::allocationsOnThisThread();
            session.key(letter);
            const bool shown = session.settle();
            const auto made = bench::allocationsOnThisThread() - before;
            app->expect(nullptr);
            if (shown && ticks.size() == ticksBefore) {
                out.push_back(static_cast<double>(made));
                (hit ? hitHandler : missHandler)
                    .push_back(static_cast<double>(session.recorder.keyAllocations));
            }
        }
    };
    auto traced = [&](bool hit, int count, std::vector<double>& out) {
        const bool tracing = trace == (hit ? "hit" : "miss");
        if (tracing) bench::startTracing();
        keyAllocations(hit, count, out);
        if (tracing) {
            bench::stopTracing();
            bench::printTraces(stderr, 40, count);
        }
    };
    std::vector<double> perHit, perMiss, warmUp;
    keyAllocations(true, 30, warmUp);
    hitHandler.clear();
    traced(true, 100, perHit);
    session.key('\r');  // paused: misses alone
    runFor(200);
    keyAllocations(false, 30, warmUp);
    missHandler.clear();
    traced(false, 100, perMiss);

    Json json;
    json.add("what", std::string("allocs"))
        .add("sound", std::string(kWithSound ? "WavePlayer" : "none"));
    json.summary("fall_interval", perTick).summary("fall_handler", perTickHandler);
    json.summary("clock_handler", clockHandler).summary("countdown_handler", countdownHandler);
    json.summary("hit", perHit).summary("miss", perMiss);
    json.summary("hit_handler", hitHandler).summary("miss_handler", missHandler);
    json.print();
    return 0;
}

// The events of each state of a game, per second: before the first key, falling
// at Level3, and paused; with the milliseconds per second spent in each, the
// most first. Timer events name the object whose timer it is.
int measureEvents(Session& session, double seconds) {
    auto* app = probeApp();
    auto count = [&](const char* state) {
        app->handled.clear();
        app->counting = true;
        runFor(seconds * 1000.0);
        app->counting = false;
        std::vector<std::pair<double, std::string>> ranked;
        for (const auto& [key, h] : app->handled) {
            char line[256];
            std::snprintf(line, sizeof line, "%6.1f/s %8.1f us each: %s, event %d",
                          h.count / seconds, h.ms * 1000.0 / h.count, key.first.c_str(),
                          key.second);
            ranked.emplace_back(h.ms, line);
        }
        std::sort(ranked.rbegin(), ranked.rend());
        Json json;
        json.add("what", std::string("events")).add("state", std::string(state));
        for (std::size_t i = 0; i < ranked.size() && i < 16; ++i) {
            json.add(ranked[i].second.c_str(), ranked[i].first / seconds);
        }
        json.print();
    };
    count("before the first key");
    session.recorder.menuClick(mnuLevel3);
    session.key('a');
    runFor(500);
    count("falling at Level3");
    session.key('\r');
    runFor(500);
    count("paused");
    return 0;
}

// Offscreen's own screen is 800 x 800; the game is measured on a usual one.
// Returns the file that describes it, for removal once Qt has read it.
std::filesystem::path chooseOffscreenScreen() {
    if (qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) return {};
    // One file per process: the timer probes start together, and a file that
    // one of them is rewriting reads as broken to another.
    const auto config =
        std::filesystem::temp_directory_path() /
        ("wubrik-bench-screen-" + std::to_string(QCoreApplication::applicationPid()) + ".json");
    std::ofstream(config) << R"({"screens":[{"name":"s0","x":0,"y":0,"width":1280,"height":1024,)"
                             R"("logicalDpi":96,"logicalBaseDpi":96,"dpr":1}]})";
    qputenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + config.string()).c_str());
    return config;
}

int usage() {
    std::fprintf(stderr,
                 "usage: wubrik_qt_probe timers MS SECONDS | countdown SECONDS | keys COUNT | "
                 "allocs SECONDS\n");
    return 2;
}

}  // namespace

int main(int argc, char* argv[]) {
    if (argc < 3) return usage();
    const std::string what = argv[1];
    const std::filesystem::path screen = chooseOffscreenScreen();
    int qtArgc = 1;
    ProbeApplication app(qtArgc, argv);
    if (!screen.empty()) std::filesystem::remove(screen);
    auto* session = new Session;  // left standing: the program ends as the game does
    session->open();
    int status = 2;
    if (what == "timers" && argc >= 4) {
        status = measureTimers(*session, std::atoi(argv[2]), std::atof(argv[3]));
    } else if (what == "countdown") {
        status = measureCountdown(*session, std::atof(argv[2]));
    } else if (what == "keys") {
        status = measureKeys(*session, std::atoi(argv[2]));
    } else if (what == "events") {
        status = measureEvents(*session, std::atof(argv[2]));
    } else if (what == "allocs") {
        status = measureAllocations(*session, std::atof(argv[2]));
    } else {
        status = usage();
    }
    std::fflush(nullptr);
    std::_Exit(status);
}
