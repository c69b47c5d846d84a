// Installed, the program's files and the player's record are in two places:
// the game reads and writes game.dat only where the runtime keeps the record,
// and never beside the program.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "game/form1.h"
#include "game/form1_description.h"
#include "tests/support/fake_runtime.h"
#include "tests/support/temp_folder.h"

namespace wubrik::testing {
namespace {

namespace fs = std::filesystem;
using namespace game::form1;

std::string bytesOf(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<fs::path> contentsOf(const fs::path& folder) {
    std::vector<fs::path> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.push_back(entry.path().filename());
    }
    std::sort(names.begin(), names.end());
    return names;
}

class RecordFolderTest : public ::testing::Test {
protected:
    // A one-minute game of three hits (30 points) by Ann, answered No at the end.
    void playAndEnd(FakeRuntime& runtime, game::Form1& form) {
        runtime.answerInput("Ann");
        form.show();
        runtime.answerInput("1");
        runtime.pressMouse(host::kRightButton);
        runtime.chooseMenu(mnutime);
        runtime.type("q");
        for (int i = 0; i < 3; ++i) runtime.type(runtime.text(Label1));
        runtime.answerMessage(host::MessageAnswer::No);
        runtime.advance(60'000);
        ASSERT_TRUE(runtime.ended());
    }

    TempFolder program_;  // the installed program's read-only files
    TempFolder home_;
};

// The stored record comes from the record folder, not from a game.dat that
// happens to lie among the program's files; the new one goes there too.
TEST_F(RecordFolderTest, RecordIsReadAndWrittenInTheRecordFolderOnly) {
    const fs::path recordFolder = home_ / "wubrik";
    fs::create_directory(recordFolder);
    std::ofstream(recordFolder / "game.dat", std::ios::binary) << "20,\"Bo\"\r\n";
    std::ofstream(program_ / "game.dat", std::ios::binary) << "900,\"Stray\"\r\n";
    FakeRuntime runtime(program_.path(), recordFolder);
    game::Form1 form(runtime, runtime);

    playAndEnd(runtime, form);

    EXPECT_EQ(bytesOf(recordFolder / "game.dat"), "30,\"Ann\"\r\n");
    EXPECT_EQ(bytesOf(program_ / "game.dat"), "900,\"Stray\"\r\n");
    EXPECT_EQ(contentsOf(program_.path()), std::vector<fs::path>{"game.dat"});
}

// A player's first save makes the record's folder, and the folders above it
// that are missing, and writes the same bytes as a portable program would.
TEST_F(RecordFolderTest, FirstSaveMakesTheFolder) {
    const fs::path recordFolder = home_ / ".local" / "share" / "wubrik";
    FakeRuntime runtime(program_.path(), recordFolder);
    game::Form1 form(runtime, runtime);

    playAndEnd(runtime, form);

    EXPECT_EQ(bytesOf(recordFolder / "game.dat"), "30,\"Ann\"\r\n");
    EXPECT_EQ(contentsOf(recordFolder), (std::vector<fs::path>{"game.dat", "game.dat.lock"}));
    EXPECT_TRUE(contentsOf(program_.path()).empty());
}

// With nowhere to keep a record (no home folder at all) the game starts from
// 0 and tells the player that the record was not saved; nothing is written,
// neither beside the program nor in the current folder.
TEST_F(RecordFolderTest, NoRecordFolderIsToldAtTheSave) {
    FakeRuntime runtime(program_.path(), fs::path());
    game::Form1 form(runtime, runtime);

    playAndEnd(runtime, form);

    const auto& log = runtime.log();
    EXPECT_NE(
        std::find(log.begin(), log.end(),
                  "message 打字 [48] 最高分未能保存：there is no folder to keep game.dat in -> OK"),
        log.end());
    EXPECT_TRUE(contentsOf(program_.path()).empty());
    EXPECT_FALSE(fs::exists(fs::current_path() / "game.dat"));
    EXPECT_FALSE(fs::exists(fs::current_path() / "game.dat.lock"));
}

}  // namespace
}  // namespace wubrik::testing
