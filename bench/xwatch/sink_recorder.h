#pragma once

#include <sys/types.h>

#include <atomic>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "bench/xwatch/clock.h"

namespace wubrik::bench::xwatch {

// Reads the sink's monitor through parec and keeps, for each loud stretch, the
// moment its first block arrived.
class SinkRecorder {
public:
    explicit SinkRecorder(const std::string& sink);
    ~SinkRecorder();
    SinkRecorder(const SinkRecorder&) = delete;
    SinkRecorder& operator=(const SinkRecorder&) = delete;

    // The arrival of the first loud block after the given time, if any yet.
    std::optional<Clock::time_point> loudSince(Clock::time_point since);
    Clock::time_point lastLoud();
    bool receiving() const { return bytes_.load() > 0; }

private:
    static constexpr int kLoud = 1000;  // of 32767: about -30 dB
    static constexpr auto kQuietGap = 50ms;

    void read();

    pid_t pid_ = 0;
    int fd_ = -1;
    std::thread reader_;
    std::mutex mutex_;
    std::vector<Clock::time_point> loudStarts_;
    Clock::time_point lastLoud_{};
    std::atomic<long> bytes_{0};
};

}  // namespace wubrik::bench::xwatch
