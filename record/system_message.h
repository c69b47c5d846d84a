#pragma once
// Inside describe(): the language the reason is worded in and the system's
// own message in it, from each platform's half (system_message_posix.cpp,
// system_message_win.cpp, and the browser's system_message_web.cpp).

#include <string>
#include <system_error>

namespace wubrik::record::detail {

enum class Language { kEnglish, kChinese };

// Chinese when the system gives its messages in Chinese now, else English.
Language messageLanguage();

// What the system says of error, as UTF-8, in language; English is always
// at hand. Without a trailing full stop or line end.
std::string systemMessage(const std::error_code& error, Language language);

}  // namespace wubrik::record::detail
