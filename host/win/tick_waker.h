#pragma once
// Wakes the event loop at the moment a timer's tick is due, to within about a
// millisecond rather than on Windows' default 15.6 ms grid.
//
// Windows 10 (1803) and later give a high-resolution waitable timer that
// keeps to its due time whatever the system's timer resolution; older
// systems and Wine versions without it get a plain waitable timer, with the
// system's timer resolution raised to 1 ms for as long as the waker lives.

#include <windows.h>

#include <chrono>
#include <optional>

#include "host/win/handles.h"

namespace wubrik::host::win {

class TickWaker {
public:
    using Clock = std::chrono::steady_clock;

    TickWaker();
    ~TickWaker();
    TickWaker(const TickWaker&) = delete;
    TickWaker& operator=(const TickWaker&) = delete;

    // Signalled once the moment passes; nothing: never.
    void wakeAt(std::optional<Clock::time_point> moment);
    HANDLE handle() const { return timer_.get(); }
    bool highResolution() const { return highResolution_; }

private:
    KernelHandle timer_;
    bool highResolution_ = false;
    bool raisedResolution_ = false;
};

}  // namespace wubrik::host::win
