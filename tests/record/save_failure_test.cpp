// The reason a record was not saved, as the player reads it after
// "最高分未能保存：": in one language throughout, the system's own message
// included, and naming the file.

#include "record/save_failure.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

#ifdef _WIN32
#include <windows.h>

#include "record/codepage936.h"
#else
#include <clocale>
#include <cstdlib>
#endif

namespace wubrik::record {
namespace {

namespace fs = std::filesystem;

const fs::path kFolder = fs::path("records") / "wubrik";
const fs::path kTemporary = kFolder / "game.dat.42-0000abcd.tmp";

// The system's error for a file one may not write.
std::error_code accessDenied() {
#ifdef _WIN32
    return {ERROR_ACCESS_DENIED, std::system_category()};
#else
    return {EACCES, std::generic_category()};
#endif
}

std::string pathText(const fs::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

// Every step, each with a system error where it has one.
const SaveFailure kEveryStep[] = {
    {SaveStep::kFindFolder, "game.dat", {}},
    {SaveStep::kMakeFolder, kFolder, accessDenied()},
    {SaveStep::kFollowLink, kFolder / "game.dat", accessDenied()},
    {SaveStep::kOpenLock, kFolder / "game.dat.lock", accessDenied()},
    {SaveStep::kLock, kFolder / "game.dat.lock", accessDenied()},
    {SaveStep::kLockBusy, kFolder / "game.dat.lock", {}},
    {SaveStep::kReadRecord, kFolder / "game.dat", accessDenied()},
    {SaveStep::kNotARegularFile, kFolder / "game.dat", {}},
    {SaveStep::kCreateTemporary, kTemporary, accessDenied()},
    {SaveStep::kWrite, kTemporary, accessDenied()},
    {SaveStep::kFlush, kTemporary, accessDenied()},
    {SaveStep::kClose, kTemporary, accessDenied()},
    {SaveStep::kReplace, kFolder / "game.dat", accessDenied()},
    {SaveStep::kSave, kFolder / "game.dat", accessDenied()},
};

bool isAscii(std::string_view text) {
    for (char c : text) {
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    }
    return true;
}

bool hasLatinLetter(std::string_view text) {
    for (char c : text) {
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) return true;
    }
    return false;
}

// The reason without the path it names, once; empty when it does not name it.
std::string withoutThePath(const SaveFailure& failure) {
    std::string reason = describe(failure);
    const std::string path = pathText(failure.path);
    const std::size_t at = reason.find(path);
    if (at == std::string::npos) return {};
    return reason.erase(at, path.size());
}

// The C library's messages, or Windows' user interface, in a language; a test
// in the other is skipped on Windows, where Wine takes it from the
// environment the test program started in.
class InLanguage {
public:
    explicit InLanguage(const char* posixLocale) {
#ifdef _WIN32
        const bool chinese = PRIMARYLANGID(GetUserDefaultUILanguage()) == LANG_CHINESE;
        available_ = chinese == std::string_view(posixLocale).starts_with("zh");
#else
        previous_ = std::setlocale(LC_ALL, nullptr);
        available_ = std::setlocale(LC_ALL, posixLocale) != nullptr;
#endif
    }
    ~InLanguage() {
#ifndef _WIN32
        std::setlocale(LC_ALL, previous_.c_str());
#endif
    }
    InLanguage(const InLanguage&) = delete;
    InLanguage& operator=(const InLanguage&) = delete;

    bool available() const {
        return available_;
    }

private:
    std::string previous_;
    bool available_ = false;
};

// Under English, every reason is ASCII; under Chinese, nothing but the path
// is in Latin letters: no English word of ours next to a Chinese one of the
// system's, or the other way round. Each names its file.
TEST(SaveFailureWords, EveryReasonIsInOneLanguageAndNamesItsFile) {
    for (const char* locale : {"C", "zh_CN.UTF-8"}) {
        SCOPED_TRACE(locale);
        const InLanguage language(locale);
        if (!language.available()) continue;
        const bool chinese = std::string_view(locale) != "C";
        for (const SaveFailure& failure : kEveryStep) {
            SCOPED_TRACE(describe(failure));
            const std::string rest = withoutThePath(failure);
            ASSERT_FALSE(rest.empty()) << "does not name " << pathText(failure.path);
            if (chinese) {
                EXPECT_FALSE(hasLatinLetter(rest));
            } else {
                EXPECT_TRUE(isAscii(rest));
            }
        }
    }
}

#if !defined(_WIN32) && !defined(__EMSCRIPTEN__)
struct WordsCase {
    const char* name;
    const char* locale;
    const char* language;    // LANGUAGE, or nullptr to leave it unset
    const char* characters;  // LC_CTYPE over the locale, or nullptr
    SaveFailure failure;
    std::string expected;
};

// Exactly as the player reads them, the C library's words included: in English
// under C, in Chinese under zh_CN. English again, all of it, wherever the
// locale and the C library's messages disagree: LANGUAGE asking for English
// under a Chinese locale or for Chinese under another, or a character set
// that has no Chinese.
TEST(SaveFailureWords, AsThePlayerReadsThem) {
    const std::string temporary = pathText(kTemporary);
    const SaveFailure denied{SaveStep::kCreateTemporary, kTemporary, accessDenied()};
    const SaveFailure folder{SaveStep::kReadRecord, "game.dat", {EISDIR, std::generic_category()}};
    const WordsCase cases[] = {
        // name                  locale        LANGUAGE  LC_CTYPE  failure  reason
        {"English", "C", nullptr, nullptr, denied,
         "cannot create " + temporary + ": Permission denied"},
        {"Chinese", "zh_CN.UTF-8", nullptr, nullptr, denied,
         "无法创建 " + temporary + "：权限不够"},
        {"Chinese, the lock busy",
         "zh_CN.UTF-8",
         nullptr,
         nullptr,
         {SaveStep::kLockBusy, "game.dat.lock", {}},
         "game.dat.lock 一直被另一个程序锁定"},
        {"Chinese, no regular file",
         "zh_CN.UTF-8",
         nullptr,
         nullptr,
         {SaveStep::kNotARegularFile, "game.dat", {}},
         "game.dat 不是普通文件"},
        {"Chinese locale, English messages", "zh_CN.UTF-8", "en", nullptr, folder,
         "cannot read game.dat: Is a directory"},
        {"C locale, Chinese messages", "C.UTF-8", "zh_CN", nullptr, folder,
         "cannot read game.dat: Is a directory"},
        {"Chinese messages, ASCII characters", "zh_CN.UTF-8", nullptr, "C", folder,
         "cannot read game.dat: Is a directory"},
    };
    for (const WordsCase& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.language) ::setenv("LANGUAGE", c.language, 1);
        {
            const InLanguage language(c.locale);
            if (!language.available()) {
                ADD_FAILURE() << "no " << c.locale << " locale here (scripts/test.sh makes one)";
            } else {
                if (c.characters) std::setlocale(LC_CTYPE, c.characters);
                EXPECT_EQ(describe(c.failure), c.expected);
            }
        }
        ::unsetenv("LANGUAGE");
    }
}
#elif defined(__EMSCRIPTEN__)
// In the browser the C library has its messages in English only: the locale
// the page sets names the language, and the Chinese messages are the game's
// own, the same under any Chinese locale name.
TEST(SaveFailureWords, InTheBrowserAsThePlayerReadsThem) {
    const std::string temporary = pathText(kTemporary);
    const SaveFailure denied{SaveStep::kCreateTemporary, kTemporary, accessDenied()};
    const SaveFailure tooMany{
        SaveStep::kOpenLock, "game.dat.lock", {EMFILE, std::generic_category()}};
    struct Case {
        const char* locale;
        SaveFailure failure;
        std::string expected;
    };
    const Case cases[] = {
        // locale       failure  reason
        {"C.UTF-8", denied, "cannot create " + temporary + ": Permission denied"},
        {"zh_CN.UTF-8", denied, "无法创建 " + temporary + "：没有访问权限"},
        {"zh_TW.UTF-8", tooMany, "无法打开 game.dat.lock：打开的文件太多"},
        {"zh_CN.UTF-8",
         {SaveStep::kLockBusy, "game.dat.lock", {}},
         "game.dat.lock 一直被另一个程序锁定"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.locale);
        const InLanguage language(c.locale);
        ASSERT_TRUE(language.available());
        EXPECT_EQ(describe(c.failure), c.expected);
    }
}

// Whatever the browser's file systems answer, a Chinese reason holds no
// English word: an error without words of its own is told by its number.
TEST(SaveFailureWords, InTheBrowserEveryErrorHasChineseWords) {
    const InLanguage language("zh_CN.UTF-8");
    ASSERT_TRUE(language.available());
    for (int error = 1; error < 200; ++error) {
        const SaveFailure failure{
            SaveStep::kReadRecord, "game.dat", {error, std::generic_category()}};
        SCOPED_TRACE(describe(failure));
        EXPECT_FALSE(hasLatinLetter(withoutThePath(failure)));
    }
}
#else
// What FormatMessageA gives for error in the system's ANSI code page, less
// the full stop and the line end.
std::string ansiMessage(DWORD error) {
    char system[512] = {};
    const DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                        nullptr, error, 0, system, sizeof system, nullptr);
    std::string message(system, length);
    while (message.ends_with("\r\n")) message.resize(message.size() - 2);
    if (message.ends_with(".")) message.pop_back();
    if (message.ends_with("\xA1\xA3")) message.resize(message.size() - 2);  // 。 in code page 936
    return message;
}

// Windows' own message comes through whole, in the user's language, and not
// as the ANSI bytes of another code page: on a Chinese system the reason,
// turned into code page 936, holds exactly what FormatMessageA gives there.
TEST(SaveFailureWords, WindowsMessageIsReadBackInCodePage936) {
    const InLanguage language("zh_CN.UTF-8");
    if (!language.available()) GTEST_SKIP() << "run under a Chinese Windows (LC_ALL=zh_CN.UTF-8)";
    ASSERT_EQ(GetACP(), 936u);
    const std::string system = ansiMessage(ERROR_ACCESS_DENIED);
    ASSERT_FALSE(system.empty());

    const std::string reason = describe({SaveStep::kCreateTemporary, kTemporary, accessDenied()});

    EXPECT_EQ(utf8ToCp936(reason), utf8ToCp936("无法创建 " + pathText(kTemporary) + "：") + system);
}

// On an English system the reason is English throughout, Windows' message too.
TEST(SaveFailureWords, WindowsMessageInEnglish) {
    const InLanguage language("C");
    if (!language.available()) GTEST_SKIP() << "run under an English Windows (LC_ALL=C)";
    const std::string system = ansiMessage(ERROR_ACCESS_DENIED);
    ASSERT_FALSE(system.empty());
    EXPECT_EQ(describe({SaveStep::kCreateTemporary, kTemporary, accessDenied()}),
              "cannot create " + pathText(kTemporary) + ": " + system);
}
#endif

}  // namespace
}  // namespace wubrik::record
