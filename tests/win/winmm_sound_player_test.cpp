#include "host/win/winmm_sound_player.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "host/win/program_folder.h"

namespace wubrik::host::win {
namespace {

namespace fs = std::filesystem;
using std::chrono::milliseconds;
using std::chrono::steady_clock;

// One call to winmm as the player made it: which of the two, the path as
// that call got it (the narrow one's bytes shown as they are) and the flags.
struct PlayedCall {
    enum class Kind { Narrow, Wide } kind;
    std::wstring path;
    unsigned flags = 0;
    bool operator==(const PlayedCall&) const = default;
};

void PrintTo(const PlayedCall& call, std::ostream* out) {
    *out << (call.kind == PlayedCall::Kind::Narrow ? "sndPlaySoundA(" : "sndPlaySoundW(");
    for (const wchar_t c : call.path) {
        if (c >= 0x20 && c < 0x7F) {
            *out << static_cast<char>(c);
        } else {
            *out << "\\x" << std::hex << static_cast<unsigned>(c) << std::dec;
        }
    }
    *out << ", " << call.flags << ")";
}

class WinmmSoundPlayerCall : public ::testing::Test {
protected:
    std::vector<PlayedCall> calls_;
    WinmmSoundPlayer player_{{
        [this](const char* ansiPath, unsigned flags) {
            std::wstring bytes;
            for (const char* c = ansiPath; *c; ++c) bytes += static_cast<unsigned char>(*c);
            calls_.push_back({PlayedCall::Kind::Narrow, bytes, flags});
        },
        [this](const wchar_t* path, unsigned flags) {
            calls_.push_back({PlayedCall::Kind::Wide, path, flags});
        },
    }};
};

constexpr UINT kAnyCodePage = 0;

struct CallCase {
    const char* name;
    UINT codePage;  // the system's ANSI code page the row is for
    const wchar_t* path;
    std::vector<PlayedCall> calls;
};

constexpr auto kNarrow = PlayedCall::Kind::Narrow;
constexpr auto kWide = PlayedCall::Kind::Wide;

// PlayWave's call is sndPlaySoundA with the path in the ANSI code page and
// flags 3, SND_ASYNC | SND_NODEFAULT, so that a shot never holds up the
// falling letter and a missing file stays silent. Where that code page cannot
// spell the game's folder, the narrow name would be another file or none, and
// the shot would never sound: sndPlaySoundW takes the path whole, with the
// same flags. An empty path would stop the sound instead of playing one.
const CallCase kCallCases[] = {
    {"Ascii",
     kAnyCodePage,
     L"C:\\Games\\Wubrik\\fire.wav",
     {{kNarrow, L"C:\\Games\\Wubrik\\fire.wav", 3}}},
    {"Empty", kAnyCodePage, L"", {}},
    {"ChineseOn936",
     936,
     L"C:\\\u6E38\u620F\\fire.wav",
     {{kNarrow, L"C:\\\xD3\xCE\xCF\xB7\\fire.wav", 3}}},
    {"EmojiOn936", 936, L"C:\\\U0001F600\\fire.wav", {{kWide, L"C:\\\U0001F600\\fire.wav", 3}}},
    {"AccentOn1252", 1252, L"C:\\caf\u00E9\\fire.wav", {{kNarrow, L"C:\\caf\xE9\\fire.wav", 3}}},
    {"ChineseOn1252",
     1252,
     L"C:\\\u6E38\u620F\\fire.wav",
     {{kWide, L"C:\\\u6E38\u620F\\fire.wav", 3}}},
    {"NoBestFitOn1252", 1252, L"C:\\\uFF41\\fire.wav", {{kWide, L"C:\\\uFF41\\fire.wav", 3}}},
};

// Each row for the code page this system runs under; ctest runs the program
// under 1252 and, through Wine's locale, under 936.
TEST_F(WinmmSoundPlayerCall, TakesTheNarrowCallWhereTheCodePageSpellsThePathElseTheWideOne) {
    const UINT codePage = GetACP();
    RecordProperty("ansi_code_page", static_cast<int>(codePage));
    for (const CallCase& c : kCallCases) {
        if (c.codePage != kAnyCodePage && c.codePage != codePage) continue;
        SCOPED_TRACE(c.name);
        calls_.clear();
        player_.play(c.path);
        EXPECT_EQ(calls_, c.calls);
    }
}

struct RealPlayCase {
    const char* name;
    fs::path (*file)();
};

void PrintTo(const RealPlayCase& playCase, std::ostream* out) {
    *out << playCase.name;
}

class WinmmSoundPlayerReal : public ::testing::TestWithParam<RealPlayCase> {};

// The real winmm: whatever the file, each play returns at once and nothing
// escapes, also when a new shot cuts off the one before. The bound is loose,
// so that a busy machine does not fail it; a call that waited for the sound
// to end would take the whole shot, far longer.
TEST_P(WinmmSoundPlayerReal, ReturnsAtOnce) {
    constexpr auto kAtOnce = milliseconds(200);
    constexpr int kShots = 5;
    const fs::path file = GetParam().file();
    WinmmSoundPlayer player;
    for (int shot = 0; shot < kShots; ++shot) {
        const auto start = steady_clock::now();
        player.play(file);
        EXPECT_LT(steady_clock::now() - start, kAtOnce) << "shot " << shot << " of " << file;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Files, WinmmSoundPlayerReal,
    ::testing::Values(
        // The build puts the game's shot beside this program, as beside the game.
        RealPlayCase{"TheShot",
                     [] {
                         const fs::path shot = programFolder() / L"fire.wav";
                         EXPECT_TRUE(fs::exists(shot)) << shot;
                         return shot;
                     }},
        // And in a folder whose name an English system's code page cannot
        // spell, which only the wide call reaches.
        RealPlayCase{"TheShotInAChineseFolder",
                     [] {
                         const fs::path shot = programFolder() / L"\u6E38\u620F" / L"fire.wav";
                         EXPECT_TRUE(fs::exists(shot)) << shot;
                         return shot;
                     }},
        RealPlayCase{"MissingFile", [] { return programFolder() / L"missing.wav"; }},
        RealPlayCase{"NotAWave", [] { return programFile(); }},
        RealPlayCase{"AFolder", [] { return programFolder(); }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace wubrik::host::win
