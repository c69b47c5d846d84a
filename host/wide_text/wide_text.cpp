/*
 * Conversion runs WideCharToMultiByte twice: a first call with no buffer measures the result, the
 * second fills a string of exactly that length. Both calls must succeed without a replaced
 * character, or nothing is returned.
 */
#include "host/wide_text/wide_text.h"

#include <windows.h>

#include <climits>

namespace wubrik::host {

std::optional<std::string> narrowText(std::wstring_view wide, unsigned int codePage) {
    if (wide.empty()) return std::string();
    // The Windows call counts in int, so a longer text is refused rather than cut.
    if (wide.size() > static_cast<std::size_t>(INT_MAX)) return std::nullopt;
    const int size = static_cast<int>(wide.size());
    // UTF-8 takes no best-fit flag nor a used-default flag; it reports broken
    // UTF-16 as an error instead.
    const bool utf8 = codePage == CP_UTF8;
    const DWORD flags = utf8 ? WC_ERR_INVALID_CHARS : WC_NO_BEST_FIT_CHARS;
    BOOL usedDefault = FALSE;
    BOOL* usedDefaultOut = utf8 ? nullptr : &usedDefault;
    const int length = WideCharToMultiByte(codePage, flags, wide.data(), size, nullptr, 0, nullptr,
                                           usedDefaultOut);
    // Empty text has already returned, so a length of 0 here means failure.
    if (length <= 0 || usedDefault) return std::nullopt;
    std::string narrow(static_cast<std::size_t>(length), '\0');
    if (WideCharToMultiByte(codePage, flags, wide.data(), size, narrow.data(), length, nullptr,
                            usedDefaultOut) != length ||
        usedDefault) {
        return std::nullopt;
    }
    return narrow;
}

}  // namespace wubrik::host
