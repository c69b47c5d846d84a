// Windows' messages: through FormatMessageW, in the user's own language.

#include <windows.h>

#include <cerrno>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "host/wide_text/wide_text.h"
#include "record/system_message.h"

namespace wubrik::record::detail {
namespace {

struct LocalFreeDeleter {
    void operator()(wchar_t* buffer) const { LocalFree(buffer); }
};

// Windows ends its messages with a full stop and a line end; the reason goes on
// after them, or ends there.
std::wstring_view trimmed(std::wstring_view message) {
    while (!message.empty() &&
           (message.back() == L'\r' || message.back() == L'\n' || message.back() == L' ')) {
        message.remove_suffix(1);
    }
    if (!message.empty() && (message.back() == L'.' || message.back() == L'\u3002')) {
        message.remove_suffix(1);
    }
    return message;
}

std::optional<std::string> formatMessage(DWORD code, DWORD languageId) {
    wchar_t* buffer = nullptr;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS | FORMAT_MESSAGE_ALLOCATE_BUFFER,
        nullptr, code, languageId, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    const std::unique_ptr<wchar_t, LocalFreeDeleter> owned(buffer);
    if (length == 0 || buffer == nullptr) return std::nullopt;
    return host::narrowText(trimmed(std::wstring_view(buffer, length)), CP_UTF8);
}

}  // namespace

Language messageLanguage() {
    return PRIMARYLANGID(GetUserDefaultUILanguage()) == LANG_CHINESE ? Language::kChinese
                                                                     : Language::kEnglish;
}

std::string systemMessage(const std::error_code& error, Language language) {
    // Running out of memory is the one error a save tells in the C library's
    // terms; Windows has its own words for it.
    const bool outOfMemory = error.category() == std::generic_category() && error.value() == ENOMEM;
    if (error.category() != std::system_category() && !outOfMemory) return error.message();
    const DWORD code = outOfMemory ? ERROR_NOT_ENOUGH_MEMORY : static_cast<DWORD>(error.value());
    // 0 leaves the choice to Windows: the user's language. English where
    // Windows has its messages in English too, else in the user's language.
    constexpr DWORD kUsersLanguage = 0;
    const DWORD english = MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US);
    const DWORD chineseOrder[] = {kUsersLanguage};
    const DWORD englishOrder[] = {english, kUsersLanguage};
    const std::span<const DWORD> order = language == Language::kChinese
                                             ? std::span<const DWORD>(chineseOrder)
                                             : std::span<const DWORD>(englishOrder);
    for (const DWORD languageId : order) {
        if (auto message = formatMessage(code, languageId)) return *message;
    }
    return "error " + std::to_string(code);
}

}  // namespace wubrik::record::detail
