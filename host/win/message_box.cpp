#include "host/win/message_box.h"

#include <windowsx.h>
// After windows.h, which it needs.
#include <commctrl.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "host/win/box_font.h"
#include "host/win/handles.h"
#include "host/win/look.h"

namespace wubrik::host::win {

static_assert(static_cast<int>(host::MessageAnswer::Yes) == IDYES);
static_assert(static_cast<int>(host::MessageAnswer::No) == IDNO);
static_assert(static_cast<int>(host::MessageAnswer::Ok) == IDOK);

namespace {

constexpr UINT_PTR kEscapeSaysNo = 1;
constexpr UINT_PTR kDrawsChinese = 2;
// The message's text in a message box, on Windows and Wine alike.
constexpr int kMessageTextId = 0xFFFF;

bool hasClass(HWND window, std::wstring_view wanted) {
    wchar_t name[16] = {};
    return GetClassNameW(window, name, static_cast<int>(std::size(name))) > 0 &&
           std::wstring_view(name) == wanted;
}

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
    return hasClass(window, L"#32770");
}

// What the box this thread is about to show needs beyond MessageBoxW itself.
struct BoxRules {
    bool escapeSaysNo;
    const host::Font& fallbackFace;
    const std::function<void()>& shown;
    FontHandle fallback;  // made only where the box's own font lacks Chinese
    bool activated = false;
};

// A hook procedure is told nothing but the window: the rules of the one box
// the thread shows are found here while it shows. Win32 leaves no other way.
thread_local BoxRules* tRules = nullptr;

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

RECT childRect(HWND box, HWND child) {
    RECT rect{};
    GetWindowRect(child, &rect);
    MapWindowPoints(HWND_DESKTOP, box, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

std::wstring windowText(HWND window) {
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(
        GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
    return text;
}

// The text's size in the font, its lines no wider than a good part of the
// monitor, as the box wraps them.
SIZE measure(HWND box, const std::wstring& text, HFONT font) {
    MONITORINFO monitor{};
    monitor.cbSize = sizeof(monitor);
    GetMonitorInfoW(MonitorFromWindow(box, MONITOR_DEFAULTTONEAREST), &monitor);
    RECT needed{0, 0, (monitor.rcWork.right - monitor.rcWork.left) * 3 / 4, 0};
    HDC dc = GetDC(box);
    const HGDIOBJ previous = SelectObject(dc, font);
    DrawTextW(dc, text.c_str(), -1, &needed,
              DT_CALCRECT | DT_WORDBREAK | DT_EXPANDTABS | DT_NOPREFIX);
    SelectObject(dc, previous);
    ReleaseDC(box, dc);
    return {needed.right - needed.left, needed.bottom - needed.top};
}

// The box laid itself out for its own font; the message grows to hold its text
// in the fallback font, the box with it, and what lies below the message (the
// buttons, centred) moves down and stays centred. The box stays centred where
// it was.
void growForText(HWND box, HWND messageText, HFONT font) {
    const RECT text = childRect(box, messageText);
    const SIZE needed = measure(box, windowText(messageText), font);
    const int dx = std::max(0L, needed.cx - (text.right - text.left));
    const int dy = std::max(0L, needed.cy - (text.bottom - text.top));
    if (dx == 0 && dy == 0) return;
    for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        const RECT place = childRect(box, child);
        if (child == messageText) {
            SetWindowPos(child, nullptr, 0, 0, place.right - place.left + dx,
                         place.bottom - place.top + dy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        } else if (place.top >= text.bottom) {
            SetWindowPos(child, nullptr, place.left + dx / 2, place.top + dy, 0, 0,
                         SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
    }
    RECT outer{};
    GetWindowRect(box, &outer);
    SetWindowPos(box, nullptr, outer.left - dx / 2, outer.top - dy / 2,
                 outer.right - outer.left + dx, outer.bottom - outer.top + dy,
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

// Where the box's own font draws Chinese as empty squares, its texts take the
// fallback, once the box has laid itself out.
void drawChineseIn(HWND box, BoxRules& rules) {
    const HWND messageText = GetDlgItem(box, kMessageTextId);
    if (!messageText) return;
    const HFONT own = GetWindowFont(messageText);
    if (drawsChinese(own)) return;
    LOGFONTW ownSize{};
    if (!own || !GetObjectW(own, sizeof(ownSize), &ownSize)) return;
    rules.fallback = makeFont(rules.fallbackFace, ownSize);
    if (!rules.fallback) return;
    for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        if (hasClass(child, L"Static") || hasClass(child, L"Button")) {
            SetWindowFont(child, rules.fallback.get(), FALSE);
        }
    }
    growForText(box, messageText, rules.fallback.get());
}

LRESULT CALLBACK drawsItsChinese(HWND box, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                                 DWORD_PTR rules) {
    if (message == WM_INITDIALOG) {
        const LRESULT result = DefSubclassProc(box, message, wParam, lParam);
        drawChineseIn(box, *reinterpret_cast<BoxRules*>(rules));
        return result;
    }
    if (message == WM_NCDESTROY) RemoveWindowSubclass(box, drawsItsChinese, id);
    return DefSubclassProc(box, message, wParam, lParam);
}

// Gives the box this thread is about to show its rules: MessageBoxW hands out
// no window to change beforehand. The fonts are seen to as the box is made,
// before it lays itself out; Esc as it is first activated, which is as it
// shows.
LRESULT CALLBACK watchForTheBox(int code, WPARAM wParam, LPARAM lParam) {
    const auto box = reinterpret_cast<HWND>(wParam);
    if (tRules && (code == HCBT_CREATEWND || code == HCBT_ACTIVATE) && isDialog(box)) {
        if (code == HCBT_CREATEWND && !tRules->fallbackFace.family.empty()) {
            SetWindowSubclass(box, drawsItsChinese, kDrawsChinese,
                              reinterpret_cast<DWORD_PTR>(tRules));
        } else if (code == HCBT_ACTIVATE && !std::exchange(tRules->activated, true)) {
            if (tRules->escapeSaysNo) SetWindowSubclass(box, escapeSaysNo, kEscapeSaysNo, 0);
            if (tRules->shown) tRules->shown();
        }
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

class BoxWatch {
public:
    explicit BoxWatch(BoxRules& rules)
        : hook_(SetWindowsHookExW(WH_CBT, watchForTheBox, nullptr, GetCurrentThreadId())),
          outer_(std::exchange(tRules, &rules)) {}
    ~BoxWatch() {
        tRules = outer_;
        if (hook_) UnhookWindowsHookEx(hook_);
    }
    BoxWatch(const BoxWatch&) = delete;
    BoxWatch& operator=(const BoxWatch&) = delete;

private:
    HHOOK hook_;
    BoxRules* outer_;
};

}  // namespace

host::MessageAnswer showMessageBox(HWND owner, const std::wstring& text, host::MessageStyle style,
                                   const std::wstring& title, const host::Font& fallbackFace,
                                   const std::function<void()>& shown) {
    const bool yesNo = style == host::MessageStyle::YesNo;
    BoxRules rules{yesNo, fallbackFace, shown, {}};
    const BoxWatch watch(rules);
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
