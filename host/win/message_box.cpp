#include "host/win/message_box.h"

namespace wubrik::host::win {

static_assert(static_cast<UINT>(host::MessageStyle::YesNo) == MB_YESNO);
static_assert(static_cast<UINT>(host::MessageStyle::Information) == MB_ICONINFORMATION);
static_assert(static_cast<UINT>(host::MessageStyle::Exclamation) == MB_ICONEXCLAMATION);
static_assert(static_cast<int>(host::MessageAnswer::Yes) == IDYES);
static_assert(static_cast<int>(host::MessageAnswer::No) == IDNO);
static_assert(static_cast<int>(host::MessageAnswer::Ok) == IDOK);

host::MessageAnswer showMessageBox(HWND owner, const std::wstring& text, host::MessageStyle style,
                                   const std::wstring& title) {
    // The game's question comes to the front, as far as Windows lets it: the
    // player may have turned to another program meanwhile.
    const int answer = MessageBoxW(owner, text.c_str(), title.c_str(),
                                   static_cast<UINT>(style) | MB_SETFOREGROUND);
    switch (answer) {
        case IDYES:
            return host::MessageAnswer::Yes;
        case IDNO:
            return host::MessageAnswer::No;
        default:
            // A Yes/No box closed some other way (it has no close box) says No.
            return (static_cast<UINT>(style) & MB_TYPEMASK) == MB_YESNO ? host::MessageAnswer::No
                                                                        : host::MessageAnswer::Ok;
    }
}

}  // namespace wubrik::host::win
