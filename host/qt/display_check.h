#pragma once
// Qt ends a program that cannot open its display with an abort, a core dump
// and a list of its plugins. The program asks first and says it in one line.

#include <optional>
#include <string>

namespace wubrik::host::qt {

// Before the QApplication: nothing when Qt will find its display, or will not
// use X at all (another platform chosen, a Wayland session, not an X11
// build); else what is wrong, naming the display tried.
std::optional<std::string> unreachableDisplay();

}  // namespace wubrik::host::qt
