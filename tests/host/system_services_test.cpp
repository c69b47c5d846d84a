// The plain services put together from a platform's parts: each call goes to
// its part, the folders are asked for once, and an end that came back would
// not let the game run on.

#include "host/system_services.h"

#include <gtest/gtest.h>

#include <vector>

namespace wubrik::host {
namespace {

struct Ended {};

class RecordingSound final : public SoundPlayer {
public:
    void play(const std::filesystem::path& wavFile) override { played.push_back(wavFile); }
    std::vector<std::filesystem::path> played;
};

class SystemServicesTest : public ::testing::Test {
protected:
    ServiceParts parts(std::function<void()> end = [] { throw Ended{}; }) {
        return {.sound = sound,
                .timeOfDay = [] { return std::string("08:00:00"); },
                .folders =
                    [this] {
                        ++folderAsks;
                        return ProgramFolders{"/opt/files", "/home/ann/record"};
                    },
                .end = std::move(end)};
    }

    RecordingSound sound;
    int folderAsks = 0;
};

TEST_F(SystemServicesTest, EachCallGoesToItsPart) {
    SystemServices services(parts());
    services.playSound("/opt/files/fire.wav");
    EXPECT_EQ(sound.played, std::vector<std::filesystem::path>{"/opt/files/fire.wav"});
    EXPECT_EQ(services.timeOfDay(), "08:00:00");
    EXPECT_EQ(services.filesFolder(), "/opt/files");
    EXPECT_EQ(services.recordFolder(), "/home/ann/record");
    EXPECT_EQ(services.filesFolder(), "/opt/files");
    EXPECT_EQ(folderAsks, 1) << "the program does not move while it runs";
    const double r = services.random();
    EXPECT_GE(r, 0.0);
    EXPECT_LT(r, 1.0);
    EXPECT_THROW(services.end(), Ended);
}

// Where the platform can run a test in a process of its own.
#if GTEST_HAS_DEATH_TEST
TEST(SystemServicesDeathTest, AnEndThatComesBackStopsTheProgramAnyway) {
    RecordingSound sound;
    SystemServices services({.sound = sound,
                             .timeOfDay = [] { return std::string(); },
                             .folders = [] { return ProgramFolders{}; },
                             .end = [] {}});
    EXPECT_DEATH(services.end(), "");
}
#endif

}  // namespace
}  // namespace wubrik::host
