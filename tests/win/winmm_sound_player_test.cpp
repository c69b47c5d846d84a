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

struct PlayedCall {
    std::string ansiPath;
    unsigned flags = 0;
    bool operator==(const PlayedCall&) const = default;
};

void PrintTo(const PlayedCall& call, std::ostream* out) {
    *out << "{\"" << call.ansiPath << "\", flags " << call.flags << "}";
}

class WinmmSoundPlayerCall : public ::testing::Test {
protected:
    std::vector<PlayedCall> calls_;
    WinmmSoundPlayer player_{[this](const char* ansiPath, unsigned flags) {
        calls_.push_back({ansiPath, flags});
    }};
};

// PlayWave's one call: sndPlaySoundA with the narrow path and flags 3,
// SND_ASYNC | SND_NODEFAULT, so that a shot never holds up the falling letter
// and a missing file stays silent.
TEST_F(WinmmSoundPlayerCall, HandsTheAnsiPathOverWithFlagsThree) {
    player_.play(L"C:\\Games\\Wubrik\\fire.wav");
    EXPECT_EQ(calls_, (std::vector<PlayedCall>{{"C:\\Games\\Wubrik\\fire.wav", 3}}));
}

// A path the code page cannot spell would reach winmm as a wrong name: no call.
// An empty one would stop the sound instead of playing one.
TEST_F(WinmmSoundPlayerCall, MakesNoCallForAPathItCannotName) {
    player_.play(fs::path());
    EXPECT_TRUE(calls_.empty()) << "for the empty path";
    if (GetACP() == CP_UTF8) GTEST_SKIP() << "a UTF-8 code page spells every path";
    player_.play(L"C:\\\U0001F600\\fire.wav");
    EXPECT_TRUE(calls_.empty()) << "for a path with an emoji";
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
        RealPlayCase{"MissingFile", [] { return programFolder() / L"missing.wav"; }},
        RealPlayCase{"NotAWave", [] { return programFile(); }},
        RealPlayCase{"AFolder", [] { return programFolder(); }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace wubrik::host::win
