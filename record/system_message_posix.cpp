// The C library's messages: in the locale's language where it has them.

#include <langinfo.h>
#include <locale.h>
#include <string.h>

#include <cerrno>
#include <clocale>
#include <cstring>
#include <string>
#include <string_view>

#include "record/system_message.h"

namespace wubrik::record::detail {
namespace {

// The C locale, whose messages are the C library's untranslated English.
class CLocale {
public:
    CLocale() : handle_(::newlocale(LC_ALL_MASK, "C", locale_t{})) {}
    ~CLocale() {
        if (handle_ != locale_t{}) ::freelocale(handle_);
    }
    CLocale(const CLocale&) = delete;
    CLocale& operator=(const CLocale&) = delete;

    // Nothing when the C library could not make it, short of memory.
    const char* message(int error) const {
        return handle_ == locale_t{} ? nullptr : ::strerror_l(error, handle_);
    }

private:
    locale_t handle_;
};

bool isErrno(const std::error_code& error) {
    return error.category() == std::generic_category() ||
           error.category() == std::system_category();
}

}  // namespace

Language messageLanguage() {
    const char* messages = std::setlocale(LC_MESSAGES, nullptr);
    if (messages == nullptr || !std::string_view(messages).starts_with("zh")) {
        return Language::kEnglish;
    }
    // The window takes UTF-8; the C library speaks the locale's own character set.
    if (std::string_view(::nl_langinfo(CODESET)) != "UTF-8") return Language::kEnglish;
    // Without its translations (libc-l10n), or told otherwise by LANGUAGE, the
    // C library speaks English even under a Chinese locale, and so do we.
    const CLocale english;
    const char* untranslated = english.message(ENOENT);
    if (untranslated == nullptr || std::string_view(std::strerror(ENOENT)) == untranslated) {
        return Language::kEnglish;
    }
    return Language::kChinese;
}

std::string systemMessage(const std::error_code& error, Language language) {
    if (!isErrno(error)) return error.message();
    if (language == Language::kChinese) return std::strerror(error.value());
    const CLocale english;
    const char* message = english.message(error.value());
    return message != nullptr ? message : error.message();
}

}  // namespace wubrik::record::detail
