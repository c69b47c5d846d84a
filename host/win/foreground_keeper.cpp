#include "host/win/foreground_keeper.h"


namespace wubrik::host::win {
namespace {

constexpr DWORD kWithinMs = 1000;

}  // namespace

void ForegroundKeeper::tookTheForeground() {
    takenAt_ = GetTickCount();
}

bool ForegroundKeeper::shouldTakeItBack(HWND other) {
    if (!takenAt_) return false;
    const DWORD takenAt = *takenAt_;
    if (GetTickCount() - takenAt > kWithinMs) {
        takenAt_.reset();
        return false;
    }
    LASTINPUTINFO input{};
    input.cbSize = sizeof(input);
    // A key or a click since: the player chose the other window.
    if (!GetLastInputInfo(&input) || static_cast<LONG>(input.dwTime - takenAt) > 0) return false;
    // The game's own boxes run on its own thread.
    return !other || GetWindowThreadProcessId(other, nullptr) != GetCurrentThreadId();
}

}  // namespace wubrik::host::win
