#pragma once
// Keeps keys from a box the player did not ask for (one a timer's tick shows,
// such as the end of a timed game's question): while a filter lives, every key
// this thread takes from its queue before the StrayKeyGuard runs out is
// dropped, whichever modal loop takes it, and so are the keys typed before the
// box showed that still wait there. Mouse presses and the box's close button
// still answer.

#include <windows.h>

#include <chrono>

#include "host/stray_key_guard.h"

namespace wubrik::host::win {

class StrayKeyFilter {
public:
    explicit StrayKeyFilter(std::chrono::milliseconds length);
    ~StrayKeyFilter();
    StrayKeyFilter(const StrayKeyFilter&) = delete;
    StrayKeyFilter& operator=(const StrayKeyFilter&) = delete;

private:
    static LRESULT CALLBACK filterProcedure(int code, WPARAM removal, LPARAM lParam);

    host::StrayKeyGuard guard_;
    HHOOK hook_ = nullptr;
    StrayKeyFilter* outer_;
};

}  // namespace wubrik::host::win
