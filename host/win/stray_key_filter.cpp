#include "host/win/stray_key_filter.h"

namespace wubrik::host::win {
namespace {

// A hook procedure has no room for its owner: the filter this thread has open
// is found here, the one thing Win32 forces to be kept aside. Boxes nest, so
// each filter keeps the one before it.
thread_local StrayKeyFilter* tCurrent = nullptr;

// A message's time stamp further back than this is not to be trusted: the
// tick count it was taken from wrapped, or the system set it otherwise.
constexpr DWORD kLongestKeyAgeMs = 60'000;

bool isKey(UINT message) {
    return message >= WM_KEYFIRST && message <= WM_KEYLAST;
}

}  // namespace

StrayKeyFilter::StrayKeyFilter(std::chrono::milliseconds length)
    : length_(length), guard_(host::StrayKeyGuard::Clock::now(), length), outer_(tCurrent) {
    tCurrent = this;
    // Every message this thread takes from its queue passes the hook first,
    // whichever modal loop (MessageBoxW's, a dialog's) takes it.
    hook_ = SetWindowsHookExW(WH_GETMESSAGE, filterProcedure, nullptr, GetCurrentThreadId());
}

StrayKeyFilter::~StrayKeyFilter() {
    if (hook_) UnhookWindowsHookEx(hook_);
    tCurrent = outer_;
}

void StrayKeyFilter::boxShown() {
    guard_ = host::StrayKeyGuard(host::StrayKeyGuard::Clock::now(), length_);
}

bool StrayKeyFilter::tooEarly(const MSG& key) const {
    const DWORD age = GetTickCount() - key.time;
    const auto now = host::StrayKeyGuard::Clock::now();
    return guard_.tooEarly(age <= kLongestKeyAgeMs ? now - std::chrono::milliseconds(age) : now);
}

LRESULT CALLBACK StrayKeyFilter::filterProcedure(int code, WPARAM removal, LPARAM lParam) {
    auto* message = reinterpret_cast<MSG*>(lParam);
    if (code == HC_ACTION && removal == PM_REMOVE && tCurrent && message &&
        isKey(message->message) && tCurrent->tooEarly(*message)) {
        message->message = WM_NULL;  // dropped: the box never sees it
    }
    return CallNextHookEx(nullptr, code, removal, lParam);
}

}  // namespace wubrik::host::win
