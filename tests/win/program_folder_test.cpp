#include "host/win/program_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>  // __argv
#include <filesystem>
#include <string>

#include "tests/support/temp_folder.h"

namespace wubrik::host::win {
namespace {

namespace fs = std::filesystem;

// Runs the rest of a test in another current folder, and goes back after.
class InFolder {
public:
    explicit InFolder(const fs::path& folder) : previous_(fs::current_path()) {
        fs::current_path(folder);
    }
    ~InFolder() {
        std::error_code ignored;
        fs::current_path(previous_, ignored);
    }
    InFolder(const InFolder&) = delete;
    InFolder& operator=(const InFolder&) = delete;

private:
    fs::path previous_;
};

fs::path folderOfArgv0() {
    return fs::absolute(fs::path(__argv[0])).parent_path();
}

// game.dat and fire.wav live beside the .exe, so the folder must be the one
// the program was started from, not wherever the current folder happens to be.
TEST(ProgramFolder, IsTheFolderOfTheRunningExeWhateverTheCurrentFolder) {
    const fs::path expected = folderOfArgv0();
    testing::TempFolder elsewhere;
    InFolder away(elsewhere.path());

    EXPECT_TRUE(fs::equivalent(programFolder(), expected))
        << programFolder() << " is not " << expected;
    EXPECT_EQ(programFile().filename(), fs::path(L"win_tests.exe"));
}

// A first buffer too small for the name must grow, not give a cut-off path:
// what a folder past the old 260-character limit needs. (Wine starts no
// program from such a folder, so the small buffer stands in for it.)
TEST(ProgramFolder, GrowsTheNameBufferUntilThePathFits) {
    EXPECT_EQ(programFile(1), programFile());
    EXPECT_EQ(programFile(0), programFile());
}

}  // namespace
}  // namespace wubrik::host::win
