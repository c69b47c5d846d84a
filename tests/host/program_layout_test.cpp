#include "host/program_layout.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>

namespace wubrik::host {
namespace {

namespace fs = std::filesystem;

// Windows programs are always portable; the XDG rule and the system layout
// are for Linux, and the paths below are POSIX paths.
#ifndef _WIN32

struct DataHomeCase {
    const char* name;
    UserEnvironment environment;
    const char* expected;  // "" for none
};

void PrintTo(const DataHomeCase& c, std::ostream* out) {
    *out << c.name;
}

class DataHome : public ::testing::TestWithParam<DataHomeCase> {};

// $XDG_DATA_HOME wins when it is an absolute path; unset, empty or relative
// (which freedesktop.org's base directory rules say to ignore) it falls back to
// ~/.local/share; without an absolute home either there is no data folder.
TEST_P(DataHome, FollowsTheXdgRule) {
    EXPECT_EQ(dataHome(GetParam().environment), fs::path(GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(
    Table, DataHome,
    ::testing::Values(
        // name                    XDG_DATA_HOME        HOME          expected
        DataHomeCase{"set", {"/data/ann", "/home/ann"}, "/data/ann"},
        DataHomeCase{"unset", {"", "/home/ann"}, "/home/ann/.local/share"},
        DataHomeCase{"relative", {"data/ann", "/home/ann"}, "/home/ann/.local/share"},
        DataHomeCase{"dot", {".", "/home/ann"}, "/home/ann/.local/share"},
        DataHomeCase{"set without home", {"/data/ann", ""}, "/data/ann"},
        DataHomeCase{"no home", {"", ""}, ""}, DataHomeCase{"relative home", {"", "ann"}, ""},
        DataHomeCase{"both relative", {"data", "ann"}, ""}),
    [](const auto& info) {
        std::string name = info.param.name;
        for (char& c : name) {
            if (c == ' ') c = '_';
        }
        return name;
    });

// Installed: the files relative to the program, wherever its prefix is; the
// record in the player's data folder, or nowhere when there is none.
TEST(ProgramFolders, SystemFindsFilesRelativeToTheProgramAndTheRecordPerPlayer) {
    const auto layout = ProgramLayout::system("../share/wubrik");
    const auto usr = programFolders(layout, "/usr/bin", {"", "/home/ann"});
    EXPECT_EQ(usr.files, fs::path("/usr/share/wubrik"));
    EXPECT_EQ(usr.record, fs::path("/home/ann/.local/share/wubrik"));

    const auto opt = programFolders(layout, "/opt/games/bin", {"/data/bo", "/home/bo"});
    EXPECT_EQ(opt.files, fs::path("/opt/games/share/wubrik"));
    EXPECT_EQ(opt.record, fs::path("/data/bo/wubrik"));

    EXPECT_EQ(programFolders(layout, "/usr/bin", {"", ""}).record, fs::path());
}

#endif  // _WIN32

// Portable: the program's files and the record both in the program's folder,
// whatever the environment says.
TEST(ProgramFolders, PortableKeepsEverythingBesideTheProgram) {
    const auto folders =
        programFolders(ProgramLayout::portable(), "/games/wubrik", {"/data/ann", "/home/ann"});
    EXPECT_EQ(folders.files, fs::path("/games/wubrik"));
    EXPECT_EQ(folders.record, fs::path("/games/wubrik"));
}

}  // namespace
}  // namespace wubrik::host
