#pragma once

// What the watcher measures, one command each; each prints JSON objects, one
// a line, on standard output, and returns the program's exit status.

#include <sys/types.h>

#include <string>

namespace wubrik::bench::xwatch {

// exec -> name prompt; Return -> game window, RUNS times after one to warm up.
int startup(const std::string& program, int runs);

// CPU before the first key, falling at Level3 and paused; memory after that,
// and at the end of a one-minute game.
int play(const std::string& program, double seconds, pid_t server);

// CPU and memory once the game window shows, with no key (the bare program).
int shown(const std::string& program, double seconds, pid_t server);

// Key -> first loud sample on the sink's monitor.
int sound(const std::string& program, int hits, const std::string& sink);

// Memory and threads of Debian's TuxType at its menu and at the end of a game.
int tuxtype(const std::string& program, double timeoutSeconds);

}  // namespace wubrik::bench::xwatch
