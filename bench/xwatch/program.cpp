/*
 * Starts a program with no arguments and the watcher's own environment, and later kills and reaps
 * it.
 */
#include "bench/xwatch/program.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include "bench/xwatch/fail.h"

extern char** environ;

namespace wubrik::bench::xwatch {

Program start(const std::string& path) {
    Program program;
    char* argv[] = {const_cast<char*>(path.c_str()), nullptr};
    program.startedAt = Clock::now();
    if (posix_spawn(&program.pid, path.c_str(), nullptr, nullptr, argv, environ) != 0) {
        fail("cannot start " + path);
    }
    return program;
}

// The wait reaps the child, so no zombie is left between runs. Setting pid to 0 makes a second
// call do nothing, and the check keeps kill from ever getting 0, which would signal the whole
// process group.
void stop(Program& program) {
    if (program.pid <= 0) return;
    kill(program.pid, SIGKILL);
    waitpid(program.pid, nullptr, 0);
    program.pid = 0;
}

}  // namespace wubrik::bench::xwatch
