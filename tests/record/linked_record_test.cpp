// A game.dat that is a symbolic link, as a player makes one to keep the record
// on another disk or to share it between two copies of the game: the record
// goes into the file the link points to, and the link stays.

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "record/record_file.h"
#include "tests/record/record_folder.h"

namespace wubrik::record {
namespace {

namespace fs = std::filesystem;
using testing::bytesOf;
using testing::putBytes;

class LinkedRecord : public RecordFolder {
protected:
    void SetUp() override { fs::create_directory(other_); }

    const fs::path other_ = folder_ / "other";
    const fs::path real_ = other_ / "real.dat";
};

struct LinkCase {
    const char* name;
    std::vector<std::pair<const char*, const char*>> links;  // (link, target) in the folder
    const char* before;                                      // real.dat, or nullptr for none
    const char* after;
};

// Absolute or relative, through a chain, or to a record yet to be made: the
// lock file and the temporary file go beside the file the links end at, so
// the rename replaces that file. A better record there is kept, as anywhere.
const LinkCase kLinkCases[] = {
    {"AbsoluteLink", {{"game.dat", "@/other/real.dat"}}, "5,\"Bo\"\r\n", "250,\"Ann\"\r\n"},
    {"ChainOfRelativeLinks",
     {{"game.dat", "chain.dat"}, {"chain.dat", "other/real.dat"}},
     "5,\"Bo\"\r\n",
     "250,\"Ann\"\r\n"},
    {"LinkToARecordYetToBeMade", {{"game.dat", "other/real.dat"}}, nullptr, "250,\"Ann\"\r\n"},
    {"LinkToABetterRecord", {{"game.dat", "other/real.dat"}}, "900,\"Bo\"\r\n", "900,\"Bo\"\r\n"},
};

void PrintTo(const LinkCase& link, std::ostream* out) {
    *out << link.name;
}

class LinkedRecordTable : public LinkedRecord, public ::testing::WithParamInterface<LinkCase> {};

TEST_P(LinkedRecordTable, ReplacesTheFileTheLinkPointsToAndTheLinkStays) {
    const LinkCase& c = GetParam();
    for (const auto& [link, target] : c.links) {
        // "@" stands for the folder, for a link that names it whole.
        const std::string text = target;
        fs::create_symlink(
            text.starts_with("@") ? (folder_.path().string() + text.substr(1)) : text,
            folder_ / link);
    }
    if (c.before) putBytes(real_, c.before);

    EXPECT_EQ(saveRecordIfBetter(record_, 250, "Ann"), std::nullopt);

    EXPECT_EQ(bytesOf(real_), c.after);
    for (const auto& [link, target] : c.links) {
        EXPECT_TRUE(fs::is_symlink(fs::symlink_status(folder_ / link))) << link;
    }
    EXPECT_EQ(namesIn(other_), (std::vector<std::string>{"real.dat", "real.dat.lock"}));
    EXPECT_EQ(readRecord(record_), readRecord(real_));
}

INSTANTIATE_TEST_SUITE_P(Table, LinkedRecordTable, ::testing::ValuesIn(kLinkCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A link into a folder that is not there: the lock file cannot be made beside
// the record the link names, and the save says so, naming it.
TEST_F(LinkedRecord, LinkIntoAMissingFolderIsTold) {
    fs::create_symlink("missing/real.dat", record_);

    EXPECT_EQ(saveRecordIfBetter(record_, 250, "Ann"),
              (SaveFailure{SaveStep::kOpenLock, folder_ / "missing" / "real.dat.lock",
                           std::make_error_code(std::errc::no_such_file_or_directory)}));
    EXPECT_EQ(names(), (std::vector<std::string>{"game.dat", "other"}));
}

// Links that go round in a loop end nowhere: the save says so and leaves them.
TEST_F(LinkedRecord, LoopOfLinksIsTold) {
    fs::create_symlink("loop.dat", record_);
    fs::create_symlink("game.dat", folder_ / "loop.dat");

    const std::optional<SaveFailure> failure = saveRecordIfBetter(record_, 250, "Ann");

    EXPECT_EQ(failure,
              (SaveFailure{SaveStep::kFollowLink, record_,
                           std::make_error_code(std::errc::too_many_symbolic_link_levels)}));
    EXPECT_EQ(names(), (std::vector<std::string>{"game.dat", "loop.dat", "other"}));
    // Emscripten reads a link back as the absolute path it names.
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(record_)));
    EXPECT_EQ(fs::read_symlink(record_).filename(), "loop.dat");
}

}  // namespace
}  // namespace wubrik::record
