#pragma once
// The input box: a dialog of its own with the prompt, an empty entry line, OK
// and Cancel, in the system's message font (or, where that font draws Chinese
// as empty squares, in fallbackFace at its size: host/win/box_font.h), built
// from a template in memory.

#include <windows.h>

#include <optional>
#include <string>

#include "host/form_description.h"

namespace wubrik::host::win {

// Modal. The entered text on OK (Enter), nothing on Cancel (Esc, the close box).
// owner may be null: the box is then a window of its own on the desktop.
std::optional<std::wstring> askForText(HINSTANCE instance, HWND owner, const std::wstring& title,
                                       const std::wstring& prompt, const host::Font& fallbackFace);

}  // namespace wubrik::host::win
