#pragma once
// The object a window procedure works for: the last argument of
// CreateWindowExW, kept in the window's user data from WM_NCCREATE on. Null
// for the few messages that come before it.

#include <windows.h>

namespace wubrik::host::win {

template <typename Owner>
Owner* windowOwner(HWND window, UINT message, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        SetWindowLongPtrW(window, GWLP_USERDATA,
                          reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    return reinterpret_cast<Owner*>(GetWindowLongPtrW(window, GWLP_USERDATA));
}

}  // namespace wubrik::host::win
