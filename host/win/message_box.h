#pragma once

#include <windows.h>

#include <functional>
#include <string>

#include "host/form_description.h"
#include "host/forms.h"

namespace wubrik::host::win {

// The system's own message box, with Windows' own buttons and icons for the
// style; its answers are Windows' own numbers (6 Yes, 7 No). A Yes/No box has
// Yes as its default and takes Esc as No. Where the box's own font draws
// Chinese as empty squares, its texts are drawn in fallbackFace at that
// font's size (host/win/box_font.h), the box grown to hold them. shown, if
// given, is called as the box comes on the screen.
host::MessageAnswer showMessageBox(HWND owner, const std::wstring& text, host::MessageStyle style,
                                   const std::wstring& title, const host::Font& fallbackFace,
                                   const std::function<void()>& shown = {});

}  // namespace wubrik::host::win
