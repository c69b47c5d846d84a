// How true the Win32 runtime's timers keep time: one form with a timer at
// each of the game's periods, run one period at a time through the real event
// loop, each tick's arrival taken from steady_clock; and, for comparison,
// Windows' own SetTimer at the same periods. Prints one markdown row a period
// and clock, then ends. Reports only; nothing passes or fails.
//   timer_probe [SECONDS]   (default 10 a period)

#include <windows.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "host/form_description.h"
#include "host/form_events.h"
#include "host/form_session.h"
#include "host/sound_player.h"
#include "host/system_services.h"
#include "host/win/win_backend.h"
#include "host/win/win_services.h"

namespace {

using Clock = std::chrono::steady_clock;

class SilentSound final : public wubrik::host::SoundPlayer {
public:
    void play(const std::filesystem::path&) override {}
};

constexpr std::array kPeriods = {50, 100, 300, 1000};

std::array<wubrik::host::TimerDescription, 1> timerAt(int period) {
    return {{{.name = "probe", .enabled = true, .intervalMs = period}}};
}

// One row: how far each interval is from the period, and the drift of the
// last tick against whole periods counted from the first.
void printRow(const char* clock, int periodMs, const std::vector<Clock::time_point>& ticks) {
    const double period = periodMs;
    std::vector<double> off;
    for (std::size_t i = 1; i < ticks.size(); ++i) {
        const double interval =
            std::chrono::duration<double, std::milli>(ticks[i] - ticks[i - 1]).count();
        off.push_back(std::abs(interval - period));
    }
    if (off.empty()) return;
    std::ranges::sort(off);
    const auto at = [&](double share) {
        return off[std::min(off.size() - 1, static_cast<std::size_t>(share * off.size()))];
    };
    const double span =
        std::chrono::duration<double, std::milli>(ticks.back() - ticks.front()).count();
    const double mean = span / static_cast<double>(off.size());
    const double drift = span - period * static_cast<double>(off.size());
    std::printf("| %s | %4.0f ms | %zu | %.3f ms | %.2f ms | %.2f ms | %.2f ms | %+.2f ms |\n",
                clock, period, off.size(), mean, at(0.5), at(0.99), off.back(), drift);
    std::fflush(stdout);
}

// Windows' own thread timer at one period, for comparison: its ticks as the
// message loop takes them from the queue.
void probeSetTimer(int periodMs, double seconds) {
    std::vector<Clock::time_point> ticks;
    const UINT_PTR id = SetTimer(nullptr, 0, static_cast<UINT>(periodMs), nullptr);
    const auto wanted = static_cast<std::size_t>(seconds * 1000.0 / periodMs) + 1;
    MSG message{};
    while (ticks.size() < wanted && GetMessageW(&message, nullptr, 0, 0) > 0) {
        if (message.message == WM_TIMER && message.wParam == id) ticks.push_back(Clock::now());
    }
    KillTimer(nullptr, id);
    printRow("SetTimer", periodMs, ticks);
}

class Probe final : public wubrik::host::FormEvents {
public:
    Probe(wubrik::host::Forms& forms, wubrik::host::Services& services, double seconds)
        : forms_(forms), services_(services), seconds_(seconds) {}

    void start() { next(); }

    void load() override {}
    void keyPress(std::uint16_t) override {}
    void mouseDown(int) override {}
    void menuClick(wubrik::host::MenuId) override {}
    void timerTick(wubrik::host::TimerId) override {
        ticks_.push_back(Clock::now());
        const double wanted = seconds_ * 1000.0 / kPeriods[index_];
        if (static_cast<double>(ticks_.size()) > wanted) {
            report();
            ++index_;
            next();
        }
    }

private:
    void next() {
        if (index_ >= kPeriods.size()) services_.end();
        ticks_.clear();
        timers_ = timerAt(kPeriods[index_]);
        form_ = wubrik::host::FormDescription{.name = "Probe",
                                              .caption = "timer probe",
                                              .clientBounds = {0, 0, 1500, 1500},
                                              .timers = timers_};
        forms_.show(form_, *this);
    }

    void report() const { printRow("runtime", kPeriods[index_], ticks_); }

    wubrik::host::Forms& forms_;
    wubrik::host::Services& services_;
    double seconds_;
    std::size_t index_ = 0;
    std::vector<Clock::time_point> ticks_;
    std::array<wubrik::host::TimerDescription, 1> timers_{};
    wubrik::host::FormDescription form_{};
};

}  // namespace

int main(int argc, char* argv[]) {
    const double seconds = argc > 1 ? std::atof(argv[1]) : 10.0;
    SilentSound sound;
    wubrik::host::SystemServices services(wubrik::host::win::serviceParts(sound));
    wubrik::host::win::WinBackend backend(GetModuleHandleW(nullptr));
    wubrik::host::FormSession forms(backend, services);
    std::printf("ticks from a %s waitable timer, %.0f s a period\n\n",
                backend.highResolutionTimer() ? "high-resolution" : "plain (1 ms resolution)",
                seconds);
    std::printf(
        "| clock | period | intervals | mean interval | off by, median | p99 | max | drift |\n");
    std::printf("|---|---|---|---|---|---|---|---|\n");
    std::fflush(stdout);
    for (const int period : kPeriods) probeSetTimer(period, seconds);
    Probe probe(forms, services, seconds);
    probe.start();
    backend.run();
}
