#pragma once

#include <windows.h>

#include <string>

#include "host/forms.h"

namespace wubrik::host::win {

// The system's own message box, with Windows' own buttons and icons for the
// style; its answers are Windows' own numbers (6 Yes, 7 No). A Yes/No box has
// Yes as its default and takes Esc as No.
host::MessageAnswer showMessageBox(HWND owner, const std::wstring& text, host::MessageStyle style,
                                   const std::wstring& title);

}  // namespace wubrik::host::win
