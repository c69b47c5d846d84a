#include "host/win/stray_key_filter.h"

namespace wubrik::host::win {
namespace {

// A hook procedure has no room for its owner: the filter this thread has open
// is found here, the one thing Win32 forces to be kept aside. Boxes nest, so
// each filter keeps the one before it.
thread_local StrayKeyFilter* tCurrent = nullptr;

bool isKey(UINT message) {
    return message >= WM_KEYFIRST && message <= WM_KEYLAST;
}

}  // namespace

StrayKeyFilter::StrayKeyFilter(std::chrono::milliseconds length)
    : guard_(host::StrayKeyGuard::Clock::now(), length), outer_(tCurrent) {
    tCurrent = this;
    // Every message this thread takes from its queue passes the hook first,
    // whichever modal loop (MessageBoxW's, a dialog's) takes it.
    hook_ = SetWindowsHookExW(WH_GETMESSAGE, filterProcedure, nullptr, GetCurrentThreadId());
}

StrayKeyFilter::~StrayKeyFilter() {
    if (hook_) UnhookWindowsHookEx(hook_);
    tCurrent = outer_;
}

LRESULT CALLBACK StrayKeyFilter::filterProcedure(int code, WPARAM removal, LPARAM lParam) {
    auto* message = reinterpret_cast<MSG*>(lParam);
    if (code == HC_ACTION && removal == PM_REMOVE && tCurrent && message &&
        isKey(message->message) && tCurrent->guard_.tooEarly(host::StrayKeyGuard::Clock::now())) {
        message->message = WM_NULL;  // dropped: the box never sees it
    }
    return CallNextHookEx(nullptr, code, removal, lParam);
}

}  // namespace wubrik::host::win
