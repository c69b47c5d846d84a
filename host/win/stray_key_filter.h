#pragma once
// Keeps keys from a box the player did not ask for (one a timer's tick shows,
// such as the end of a timed game's question): while a filter lives, every key
// this thread takes from its queue that was typed before the StrayKeyGuard
// runs out is dropped, whichever modal loop takes it, and so are the keys
// typed before the box showed that still wait there. Mouse presses and the
// box's close button still answer.
//
// The guard runs from the box's showing, which the caller reports: making a
// box can take a while on a busy machine, and a guard run from the call would
// be partly over before the player saw the box. A key is judged by when it was typed,
// as Windows stamps it, not by when the thread got round to taking it.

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

    // The box is on the screen now: the guard runs from here.
    void boxShown();

private:
    static LRESULT CALLBACK filterProcedure(int code, WPARAM removal, LPARAM lParam);
    bool tooEarly(const MSG& key) const;

    std::chrono::milliseconds length_;
    host::StrayKeyGuard guard_;
    HHOOK hook_ = nullptr;
    StrayKeyFilter* outer_;
};

}  // namespace wubrik::host::win
