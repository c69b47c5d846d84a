/*
 * Runs parec as a child writing raw samples into a pipe, which a thread of its own reads block by
 * block, stamping each block as it arrives. The thread and the callers share the loud times under
 * a mutex, and the byte count as an atomic.
 */
#include "bench/xwatch/sink_recorder.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>

#include "bench/xwatch/fail.h"

extern char** environ;

namespace wubrik::bench::xwatch {

SinkRecorder::SinkRecorder(const std::string& sink) {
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
    if (posix_spawnp(&pid_, "parec", &actions, nullptr, const_cast<char**>(argv), environ) != 0) {
        fail("cannot start parec");
    }
    posix_spawn_file_actions_destroy(&actions);
    // The child must hold the only write end: otherwise the reader would never see the end of the
    // stream, and the join in the destructor would hang.
    close(pipeFds[1]);
    fd_ = pipeFds[0];
    reader_ = std::thread([this] { read(); });
}

// The order matters: ending parec closes the pipe's write end, which makes read() return, so the
// thread can be joined; only then is the descriptor closed.
SinkRecorder::~SinkRecorder() {
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
    reader_.join();
    close(fd_);
}

// Only the starts of loud stretches are kept, in order of arrival. A stretch that began before the
// given time is not found, even if it is still loud.
std::optional<Clock::time_point> SinkRecorder::loudSince(Clock::time_point since) {
    std::lock_guard lock(mutex_);
    for (const auto at : loudStarts_) {
        if (at >= since) return at;
    }
    return std::nullopt;
}

Clock::time_point SinkRecorder::lastLoud() {
    std::lock_guard lock(mutex_);
    return lastLoud_;
}

void SinkRecorder::read() {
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
        // A new stretch needs more than 50 ms since the last loud block: with loud blocks at 0, 30
        // and 100 ms, the ones at 0 and 100 are starts.
        if (at - lastLoud_ > kQuietGap) loudStarts_.push_back(at);
        lastLoud_ = at;
    }
}

}  // namespace wubrik::bench::xwatch
