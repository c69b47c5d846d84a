#include "host/win/ansi_path.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <optional>
#include <string>

namespace wubrik::host::win {
namespace {

constexpr UINT kAnyCodePage = 0;

struct AnsiCase {
    const char* name;
    UINT codePage;  // the system's ANSI code page the row is for
    const wchar_t* path;
    std::optional<std::string> ansi;
};

// The sound's path as sndPlaySoundA gets it. On a Chinese system (936) a game
// folder with a Chinese name must reach winmm as its GBK bytes; where the code
// page lacks a character there is no path at all, not a '?' or a look-alike
// (U+FF41, a full-width a, would best-fit to a plain 'a' on 1252).
const AnsiCase kCases[] = {
    {"Ascii", kAnyCodePage, L"C:\\Games\\Wubrik\\fire.wav", "C:\\Games\\Wubrik\\fire.wav"},
    {"Empty", kAnyCodePage, L"", ""},
    {"ChineseOn936", 936, L"C:\\\u6E38\u620F\\\u5F20\u4E09\\fire.wav",
     "C:\\\xD3\xCE\xCF\xB7\\\xD5\xC5\xC8\xFD\\fire.wav"},
    {"EmojiOn936", 936, L"C:\\\U0001F600\\fire.wav", std::nullopt},
    {"AccentOn1252", 1252, L"C:\\caf\u00E9\\fire.wav", "C:\\caf\xE9\\fire.wav"},
    {"ChineseOn1252", 1252, L"C:\\\u5F20\u4E09\\fire.wav", std::nullopt},
    {"NoBestFitOn1252", 1252, L"C:\\\uFF41\\fire.wav", std::nullopt},
};

// Each row for the code page this system runs under; ctest runs the program
// under 1252 and, through Wine's locale, under 936.
TEST(AnsiPath, SpellsThePathInTheAnsiCodePageOrNotAtAll) {
    const UINT codePage = GetACP();
    RecordProperty("ansi_code_page", static_cast<int>(codePage));
    for (const AnsiCase& c : kCases) {
        if (c.codePage != kAnyCodePage && c.codePage != codePage) continue;
        SCOPED_TRACE(c.name);
        EXPECT_EQ(toAnsiPath(c.path), c.ansi);
    }
}

}  // namespace
}  // namespace wubrik::host::win
