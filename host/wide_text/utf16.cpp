/*
 * Converts text between UTF-8 and UTF-16 with the Windows API, giving an empty string when a
 * conversion fails.
 */
#include "host/wide_text/utf16.h"

#include <windows.h>

#include <climits>

#include "host/wide_text/wide_text.h"

namespace wubrik::host {

std::wstring toUtf16(std::string_view utf8) {
    if (utf8.empty() || utf8.size() > static_cast<std::size_t>(INT_MAX)) return {};
    const int size = static_cast<int>(utf8.size());
    // This call only measures; as size is passed, no closing zero is counted, and the two bytes of
    // é give 1.
    const int length = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, nullptr, 0);
    if (length <= 0) return {};
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, wide.data(), length);
    return wide;
}

std::string toUtf8(std::wstring_view utf16) {
    return narrowText(utf16, CP_UTF8).value_or(std::string());
}

}  // namespace wubrik::host
