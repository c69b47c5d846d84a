#include "host/win/tick_waker.h"

// After windows.h, which it needs.
#include <timeapi.h>

#include <algorithm>

namespace wubrik::host::win {
namespace {

// Not yet in every SDK's headers.
constexpr DWORD kHighResolutionTimer = 0x00000002;  // CREATE_WAITABLE_TIMER_HIGH_RESOLUTION
constexpr UINT kFinestResolutionMs = 1;
// FILETIME units, in which waitable timers take their due times.
using HundredNanoseconds = std::chrono::duration<LONGLONG, std::ratio<1, 10'000'000>>;

}  // namespace

TickWaker::TickWaker() {
    timer_.reset(CreateWaitableTimerExW(nullptr, nullptr, kHighResolutionTimer, TIMER_ALL_ACCESS));
    highResolution_ = static_cast<bool>(timer_);
    if (!timer_) {
        timer_.reset(CreateWaitableTimerExW(nullptr, nullptr, 0, TIMER_ALL_ACCESS));
        raisedResolution_ = timeBeginPeriod(kFinestResolutionMs) == TIMERR_NOERROR;
    }
}

TickWaker::~TickWaker() {
    if (raisedResolution_) timeEndPeriod(kFinestResolutionMs);
}

void TickWaker::wakeAt(std::optional<Clock::time_point> moment) {
    if (!timer_) return;
    if (!moment) {
        CancelWaitableTimer(handle());
        return;
    }
    const auto wait = std::chrono::ceil<HundredNanoseconds>(*moment - Clock::now());
    // A negative due time counts from now; at least one unit, so it is relative.
    LARGE_INTEGER due{};
    due.QuadPart = -std::max<LONGLONG>(wait.count(), 1);
    SetWaitableTimer(handle(), &due, 0, nullptr, nullptr, FALSE);
}

}  // namespace wubrik::host::win
