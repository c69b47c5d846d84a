#include "host/win/keyboard_handover.h"

// After windows.h, which it needs.
#include <commctrl.h>

#include <algorithm>
#include <utility>

#include "host/keyboard_handover.h"
#include "host/win/window_owner.h"

namespace wubrik::host::win {
namespace {

constexpr wchar_t kOwnClass[] = L"FormKeyboardHandover";
// Posted to the handover's own window: the desktop has handed the keyboard
// over, which it says in a message sent from within a wait of the loop.
constexpr UINT kFollowKeyboard = WM_APP + 1;
constexpr UINT_PTR kWatchId = 1;

bool isKey(UINT message) {
    return message >= WM_KEYFIRST && message <= WM_KEYLAST;
}

bool isKeyDown(UINT message) {
    return message == WM_KEYDOWN || message == WM_SYSKEYDOWN;
}

bool isInput(UINT message) {
    return isKey(message) || (message >= WM_MOUSEFIRST && message <= WM_MOUSELAST) ||
           (message >= WM_NCMOUSEMOVE && message <= WM_NCXBUTTONDBLCLK) ||
           message == WM_SYSCOMMAND || message == WM_CLOSE;
}

bool isThreads(HWND window) {
    return window && GetWindowThreadProcessId(window, nullptr) == GetCurrentThreadId();
}

// Where a key typed now goes.
HWND keyboardFocus() {
    const HWND focus = GetFocus();
    return focus ? focus : GetActiveWindow();
}

UINT_PTR timerOf(HWND window) {
    return reinterpret_cast<UINT_PTR>(window);
}

}  // namespace

KeyboardHandover::KeyboardHandover(HINSTANCE instance, Deliver deliver)
    : deliver_(std::move(deliver)) {
    WNDCLASSEXW ownClass{};
    ownClass.cbSize = sizeof(ownClass);
    ownClass.lpfnWndProc = ownProcedure;
    ownClass.hInstance = instance;
    ownClass.lpszClassName = kOwnClass;
    RegisterClassExW(&ownClass);
    own_.reset(
        CreateWindowExW(0, kOwnClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, instance, this));
}

KeyboardHandover::~KeyboardHandover() = default;

LRESULT CALLBACK KeyboardHandover::ownProcedure(HWND window, UINT message, WPARAM wParam,
                                                LPARAM lParam) {
    auto* self = windowOwner<KeyboardHandover>(window, message, lParam);
    if (self && message == WM_TIMER) {
        KillTimer(window, wParam);
        self->giveUp(reinterpret_cast<HWND>(wParam));
        return 0;
    }
    if (self && message == kFollowKeyboard) {
        self->followKeyboard();
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

void KeyboardHandover::watch(HWND window) {
    if (window) {
        SetWindowSubclass(window, watchProcedure, kWatchId, reinterpret_cast<DWORD_PTR>(this));
    }
}

LRESULT CALLBACK KeyboardHandover::watchProcedure(HWND window, UINT message, WPARAM wParam,
                                                  LPARAM lParam, UINT_PTR, DWORD_PTR self) {
    auto* handover = reinterpret_cast<KeyboardHandover*>(self);
    if (message == WM_MOUSEACTIVATE) {
        const bool active = GetForegroundWindow() == window;
        const LRESULT answer = DefSubclassProc(window, message, wParam, lParam);
        if (answer != MA_NOACTIVATE && answer != MA_NOACTIVATEANDEAT) {
            if (active) handover->desktopHandsOverLate_ = true;
            handover->keyboardHandedTo(window);
        }
        return answer;
    }
    if (message == WM_NCDESTROY) {
        if (handover->handedTo_ == window) handover->handedTo_ = nullptr;
        RemoveWindowSubclass(window, watchProcedure, kWatchId);
    }
    return DefSubclassProc(window, message, wParam, lParam);
}

void KeyboardHandover::keyboardHandedTo(HWND window) {
    handedTo_ = window;
    if (!leaving_.empty()) PostMessageW(own_.get(), kFollowKeyboard, 0, 0);
}

bool KeyboardHandover::holdsTheKeyboard(HWND window) const {
    if (!isThreads(window) || !IsWindowVisible(window)) return false;
    const bool leaving = std::any_of(leaving_.begin(), leaving_.end(),
                                     [&](const Leaving& l) { return l.window == window; });
    return !leaving && (!desktopHandsOverLate_ || handedTo_ == window);
}

void KeyboardHandover::begin(HWND window, HeldKeys keys, std::function<void()> leave) {
    if (!window || !IsWindowVisible(window)) {
        leave();
        return;
    }
    forget(window);
    leaving_.push_back({window, keys, std::move(leave), {}});
    SetTimer(own_.get(), timerOf(window), static_cast<UINT>(host::kLongestHandover.count()),
             nullptr);
}

void KeyboardHandover::forget(HWND window) {
    std::erase_if(leaving_, [&](const Leaving& l) { return l.window == window; });
    KillTimer(own_.get(), timerOf(window));
}

KeyboardHandover::Leaving* KeyboardHandover::find(HWND window) {
    const auto found = std::find_if(leaving_.begin(), leaving_.end(),
                                    [&](const Leaving& l) { return l.window == window; });
    return found == leaving_.end() ? nullptr : &*found;
}

bool KeyboardHandover::intercept(MSG& message) {
    if (leaving_.empty() || !isInput(message.message) || !message.hwnd) return false;
    const HWND root = GetAncestor(message.hwnd, GA_ROOT);
    Leaving* leaving = find(root);
    if (!leaving) {
        if (!isKey(message.message)) return false;
        // Wherever the desktop sent it, a key typed before the keyboard is
        // handed over is one typed for what is leaving.
        const bool dropped = std::any_of(leaving_.begin(), leaving_.end(),
                                         [](const Leaving& l) { return l.keys == HeldKeys::Drop; });
        if (dropped) return true;
        deliver(takeKept(leaving_));
        return false;
    }
    if (isKey(message.message) && leaving->keys == HeldKeys::PassOn) {
        const std::vector<MSG> typed = translated(message);
        if ((leaving = find(root)))
            leaving->kept.insert(leaving->kept.end(), typed.begin(), typed.end());
    }
    return true;
}

// A key with the characters it types, translated now, in the keyboard's state
// as it was typed, and taken from the queue at once, before its window can go.
std::vector<MSG> KeyboardHandover::translated(MSG& key) {
    std::vector<MSG> typed{key};
    if (!isKeyDown(key.message) || !TranslateMessage(&key)) return typed;
    MSG character{};
    while (PeekMessageW(&character, key.hwnd, WM_CHAR, WM_DEADCHAR, PM_REMOVE | PM_NOYIELD) ||
           PeekMessageW(&character, key.hwnd, WM_SYSCHAR, WM_SYSDEADCHAR, PM_REMOVE | PM_NOYIELD)) {
        typed.push_back(character);
    }
    return typed;
}

void KeyboardHandover::keepWaitingKeys(Leaving& leaving) {
    MSG key{};
    while (PeekMessageW(&key, leaving.window, WM_KEYFIRST, WM_KEYLAST, PM_REMOVE | PM_NOYIELD)) {
        if (leaving.keys != HeldKeys::PassOn) continue;
        const std::vector<MSG> typed = translated(key);
        leaving.kept.insert(leaving.kept.end(), typed.begin(), typed.end());
    }
}

// Under Wine with a window manager the word that the keyboard was handed over
// comes in a message that goes ahead of the keys typed before it (about
// 250 ms after the question's Yes on a busy machine, all of them still
// waiting): whatever window they are now addressed to, they were typed while
// the old window held the keyboard.
void KeyboardHandover::dropWaitingKeys() {
    MSG key{};
    while (PeekMessageW(&key, nullptr, WM_KEYFIRST, WM_KEYLAST, PM_REMOVE | PM_NOYIELD)) {
    }
}

std::vector<MSG> KeyboardHandover::takeKept(std::vector<Leaving>& from) {
    std::vector<MSG> kept;
    for (Leaving& leaving : from) {
        kept.insert(kept.end(), leaving.kept.begin(), leaving.kept.end());
        leaving.kept.clear();
    }
    return kept;
}

void KeyboardHandover::deliver(std::vector<MSG> keys) {
    for (MSG& key : keys) {
        // The focus as it is now: a kept Tab may have moved it.
        key.hwnd = keyboardFocus();
        if (!isThreads(key.hwnd) || find(GetAncestor(key.hwnd, GA_ROOT))) return;
        deliver_(key);
    }
}

void KeyboardHandover::followKeyboard() {
    if (!leaving_.empty() && holdsTheKeyboard(GetForegroundWindow())) finish();
}

// The windows go first: a kept key's handler may do anything, begin another
// handover or end the program included.
void KeyboardHandover::finish() {
    for (Leaving& leaving : leaving_) keepWaitingKeys(leaving);
    if (std::any_of(leaving_.begin(), leaving_.end(),
                    [](const Leaving& l) { return l.keys == HeldKeys::Drop; })) {
        dropWaitingKeys();
    }
    std::vector<Leaving> finished = std::exchange(leaving_, {});
    for (const Leaving& leaving : finished) {
        KillTimer(own_.get(), timerOf(leaving.window));
        leaving.leave();
    }
    deliver(takeKept(finished));
}

void KeyboardHandover::giveUp(HWND window) {
    const auto found = std::find_if(leaving_.begin(), leaving_.end(),
                                    [&](const Leaving& l) { return l.window == window; });
    if (found == leaving_.end()) return;
    const std::function<void()> leave = std::move(found->leave);
    leaving_.erase(found);
    leave();
}

}  // namespace wubrik::host::win
