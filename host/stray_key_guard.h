#pragma once
// A question the game asks on its own, as a timed game runs out, comes up under
// the fingers of a player who may still be typing letters for the game. Keys
// typed before it showed, and for a moment after, were meant for the game and
// must not answer it: the guard says which keys come too early. A runtime
// starts one when such a box shows and drops every key it calls too early;
// mouse presses and the window's close button are deliberate and pass.

#include <chrono>

namespace wubrik::host {

// As long as a fast typist takes to notice a box and stop typing: about a
// quarter of a second to see it, the few keys already on their way at ten a
// second, and room for a busy machine to be late in drawing it. A player
// reading the question needs longer than this before answering anyway.
inline constexpr std::chrono::milliseconds kStrayKeyGuard{1000};

class StrayKeyGuard {
public:
    using Clock = std::chrono::steady_clock;

    explicit StrayKeyGuard(Clock::time_point shown,
                           std::chrono::milliseconds length = kStrayKeyGuard)
        : answersFrom_(shown + length) {}

    // A key typed (or, where the platform gives no typing time, received)
    // at this moment: too early before the box showed and until the guard
    // has run out.
    bool tooEarly(Clock::time_point typed) const { return typed < answersFrom_; }

private:
    Clock::time_point answersFrom_;
};

}  // namespace wubrik::host
