// The player where CI runs it, with no sound server at all, and with one that
// never answers.

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QString>
#include <QtGlobal>
#include <chrono>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>

#include "host/pulse_sound/wave_player.h"
#include "tests/sound/pulse_server.h"
#include "tests/support/temp_folder.h"

namespace wubrik::host::pulse_sound {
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

// A socket that takes connections and never answers, as a hung server does.
class SilentSocket {
public:
    explicit SilentSocket(const std::filesystem::path& path)
        : fd_(socket(AF_UNIX, SOCK_STREAM, 0)) {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
        listening_ = fd_ >= 0 &&
                     bind(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 &&
                     listen(fd_, 8) == 0;
    }
    ~SilentSocket() {
        if (fd_ >= 0) close(fd_);
    }
    SilentSocket(const SilentSocket&) = delete;
    SilentSocket& operator=(const SilentSocket&) = delete;
    bool listening() const { return listening_; }

private:
    int fd_;
    bool listening_ = false;
};

// A server that never answers holds the window up for a moment at most, each
// hit still returns at once, and the player goes away without waiting for it.
TEST(HungSoundServerTest, NothingWaitsForIt) {
    const TempFolder folder;
    const SilentSocket server(folder / "socket");
    ASSERT_TRUE(server.listening());
    if (!wubrik::testing::claimSoundServer(
            QString::fromStdString("unix:" + (folder / "socket").string()))) {
        GTEST_SKIP() << "this process already uses a sound server; run this test on its own";
    }
    const std::filesystem::path fire = WUBRIK_FIRE_WAV;
    auto player = std::make_unique<WavePlayer>();
    EXPECT_LT(timeOf([&] { player->prepare(fire); }), 1500ms);
    for (int hit = 0; hit < 20; ++hit) {
        ASSERT_LT(timeOf([&] { player->play(fire); }), kPromptly) << "hit " << hit;
    }
    EXPECT_LT(timeOf([&] { player.reset(); }), kPromptly);
}

}  // namespace
}  // namespace wubrik::host::pulse_sound
