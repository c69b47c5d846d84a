// The player where CI runs it: no sound server at all.

#include <gtest/gtest.h>

#include <QtGlobal>
#include <chrono>
#include <fstream>
#include <string>

#include "host/qt/sound/wave_player.h"
#include "tests/sound/pulse_server.h"
#include "tests/support/temp_folder.h"

namespace wubrik::host::qt {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using wubrik::testing::TempFolder;

// Loose on purpose: a stall would take seconds, a busy machine a few milliseconds.
constexpr auto kPromptly = 50ms;

int messagesSeen = 0;
void countMessage(QtMsgType, const QMessageLogContext&, const QString&) {
    ++messagesSeen;
}

class NoSoundServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!wubrik::testing::claimSoundServer("unix:/nonexistent/wubrik/pulse-socket")) {
            GTEST_SKIP() << "this process already uses a sound server; run this test on its own";
        }
        std::ofstream(folder_ / "garbage.wav", std::ios::binary) << std::string(3000, '\x7f');
        previousHandler_ = qInstallMessageHandler(countMessage);
        messagesSeen = 0;
    }
    void TearDown() override { qInstallMessageHandler(previousHandler_); }

    TempFolder folder_;
    QtMessageHandler previousHandler_ = nullptr;
};

template <typename Call>
Clock::duration timeOf(Call call) {
    const Clock::time_point start = Clock::now();
    call();
    return Clock::now() - start;
}

// With nothing to play on, a hit of any file returns at once, nothing crashes,
// and stderr gets at most the first call's line, not one per hit.
TEST_F(NoSoundServerTest, HitsReturnAtOnceAndStayQuiet) {
    const std::filesystem::path fire = WUBRIK_FIRE_WAV;
    for (const std::filesystem::path& file :
         {fire, folder_ / "missing.wav", folder_ / "garbage.wav"}) {
        SCOPED_TRACE(file.string());
        WavePlayer player;
        EXPECT_LT(timeOf([&] { player.prepare(file); }), kPromptly);
        const int afterFirst = messagesSeen;
        for (int hit = 0; hit < 50; ++hit) {
            ASSERT_LT(timeOf([&] { player.play(file); }), kPromptly) << "hit " << hit;
        }
        EXPECT_EQ(messagesSeen, afterFirst);
        messagesSeen = 0;
    }
}

}  // namespace
}  // namespace wubrik::host::qt
