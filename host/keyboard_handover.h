#pragma once
// A desktop backend keeps a window of the program that is done with on the
// screen until another window of the program holds the keyboard
// (WindowBackend::shut() in host/form_backend.h, and the answered name prompt):
// the desktop then has no reason to give the keyboard to another program
// meanwhile. What the window takes no longer is the same on every desktop:
// no click, no close request; and the keys typed at it are either held and
// given, in the order typed, to the window that takes the keyboard, or
// dropped. When no window of the program takes it within kLongestHandover
// (the player went to another program, a window manager never gives it),
// the window leaves all the same and the keys it held are dropped.

#include <chrono>

namespace wubrik::host {

inline constexpr std::chrono::milliseconds kLongestHandover{2000};

enum class HeldKeys { PassOn, Drop };

// Typed on after the name's Return, for the game the name starts.
inline constexpr HeldKeys kKeysAtTheAnsweredNamePrompt = HeldKeys::PassOn;
// Typed for a game that is over (its window shut after Yes), not for the
// name prompt that comes next.
inline constexpr HeldKeys kKeysAtAShutWindow = HeldKeys::Drop;

}  // namespace wubrik::host
