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

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "bench/qt_probe/measurements.h"
#include "bench/qt_probe/offscreen_screen.h"
#include "bench/qt_probe/probe_application.h"
#include "bench/qt_probe/session.h"

namespace {

int usage() {
    std::fprintf(stderr,
                 "usage: wubrik_qt_probe timers MS SECONDS | countdown SECONDS | keys COUNT | "
                 "allocs SECONDS\n");
    return 2;
}

}  // namespace

int main(int argc, char* argv[]) {
    using namespace wubrik::bench::probe;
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
