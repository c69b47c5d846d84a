#pragma once

#include <windows.h>

#include <string>

#include "host/runtime.h"

namespace wubrik::host::win {

// The system's own message box. The style's bits are Windows' own (64 OK with
// the information icon, 4 Yes and No), and so are the answers (6 Yes, 7 No).
// A Yes/No box has Yes as its default and takes Esc as No.
host::MessageAnswer showMessageBox(HWND owner, const std::wstring& text, host::MessageStyle style,
                                   const std::wstring& title);

}  // namespace wubrik::host::win
