#include "host/win/message_box.h"

// After windows.h, which it needs.
#include <commctrl.h>

#include <iterator>
#include <optional>
#include <string_view>

namespace wubrik::host::win {

static_assert(static_cast<int>(host::MessageAnswer::Yes) == IDYES);
static_assert(static_cast<int>(host::MessageAnswer::No) == IDNO);
static_assert(static_cast<int>(host::MessageAnswer::Ok) == IDOK);

namespace {

constexpr UINT_PTR kEscapeSaysNo = 1;

UINT boxStyle(host::MessageStyle style) {
    switch (style) {
        case host::MessageStyle::Information:
            return MB_OK | MB_ICONINFORMATION;
        case host::MessageStyle::YesNo:
            return MB_YESNO;
        case host::MessageStyle::Warning:
            return MB_OK | MB_ICONEXCLAMATION;
    }
    return MB_OK;
}

bool isDialog(HWND window) {
    wchar_t name[8] = {};
    return GetClassNameW(window, name, static_cast<int>(std::size(name))) > 0 &&
           std::wstring_view(name) == L"#32770";
}

// Esc, and the close box where there is one, reach a dialog as IDCANCEL. A
// Yes/No message box of Windows' own ignores it; the game's says No.
LRESULT CALLBACK escapeSaysNo(HWND box, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                              DWORD_PTR) {
    if (message == WM_COMMAND && LOWORD(wParam) == IDCANCEL) {
        EndDialog(box, IDNO);
        return 0;
    }
    if (message == WM_NCDESTROY) RemoveWindowSubclass(box, escapeSaysNo, id);
    return DefSubclassProc(box, message, wParam, lParam);
}

// Gives the Yes/No box this thread is about to show the rule above, as it is
// first activated: MessageBoxW hands out no window to change beforehand.
LRESULT CALLBACK watchForTheBox(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HCBT_ACTIVATE) {
        const auto box = reinterpret_cast<HWND>(wParam);
        if (isDialog(box)) SetWindowSubclass(box, escapeSaysNo, kEscapeSaysNo, 0);
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

class BoxWatch {
public:
    BoxWatch() : hook_(SetWindowsHookExW(WH_CBT, watchForTheBox, nullptr, GetCurrentThreadId())) {}
    ~BoxWatch() {
        if (hook_) UnhookWindowsHookEx(hook_);
    }
    BoxWatch(const BoxWatch&) = delete;
    BoxWatch& operator=(const BoxWatch&) = delete;

private:
    HHOOK hook_;
};

}  // namespace

host::MessageAnswer showMessageBox(HWND owner, const std::wstring& text, host::MessageStyle style,
                                   const std::wstring& title) {
    const bool yesNo = style == host::MessageStyle::YesNo;
    std::optional<BoxWatch> watch;
    if (yesNo) watch.emplace();
    // The game's question comes to the front, as far as Windows lets it: the
    // player may have turned to another program meanwhile.
    const int answer =
        MessageBoxW(owner, text.c_str(), title.c_str(), boxStyle(style) | MB_SETFOREGROUND);
    switch (answer) {
        case IDYES:
            return host::MessageAnswer::Yes;
        case IDNO:
            return host::MessageAnswer::No;
        default:
            // A Yes/No box that failed to show, or was ended some other way, says No.
            return yesNo ? host::MessageAnswer::No : host::MessageAnswer::Ok;
    }
}

}  // namespace wubrik::host::win
