// Watches the real wubrik from the X server's side and plays it through the
// X server's test extension, so that what it times is what a player's screen
// and keyboard see, with no help from the program.
//
// How it sees windows and their first pixels: x_server.h beside this file.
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

#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/xwatch/measurements.h"

namespace {

int usage() {
    std::fprintf(stderr,
                 "usage: xwatch startup PROGRAM RUNS | play PROGRAM SECONDS [SERVER_PID] | "
                 "sound PROGRAM HITS SINK | shown PROGRAM SECONDS [SERVER_PID] | "
                 "tuxtype PROGRAM TIMEOUT\n");
    return 2;
}

}  // namespace

int main(int argc, char* argv[]) {
    using namespace wubrik::bench::xwatch;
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
