// Two copies of the game saving one record at the same time, the other one in
// a process of its own (record_helper): they take turns under the lock, the
// later one compares with what the earlier one saved, and whoever waits too
// long is told instead of waiting for ever.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

#include "record/record_file.h"
#include "record/save_hooks.h"
#include "tests/record/record_folder.h"
#include "tests/support/helper_process.h"

namespace wubrik::record {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing::bytesOf;
using testing::HelperProcess;
using testing::putBytes;
using testing::waitForFile;

// For the helper to come up and get where it is going, on a loaded machine.
constexpr std::chrono::milliseconds kHelperStart = 30s;

std::string text(const fs::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

class TwoSaves : public RecordFolder {
protected:
    const fs::path locked_ = folder_ / "locked";
    const fs::path made_ = folder_ / "made";
    const fs::path go_ = folder_ / "go";
    const fs::path release_ = folder_ / "release";
};

// Another copy holds the lock and does not let go: the save waits as long as
// it may, then tells that the lock file stayed locked, and the record stays.
// Once the other lets go, a save goes through. Nothing waits for ever.
TEST_F(TwoSaves, LockHeldByAnotherProcessIsToldAfterTheWait) {
    putBytes(record_, "5,\"Bo\"\r\n");
    HelperProcess other("record_helper",
                        {"hold-lock", text(lockFile_), text(locked_), text(release_)});
    ASSERT_TRUE(waitForFile(locked_, kHelperStart));
    SaveHooks hooks;
    hooks.lockWait = 200ms;

    EXPECT_EQ(saveRecordIfBetter(record_, 250, "Ann", hooks),
              (SaveFailure{SaveStep::kLockBusy, lockFile_, {}}));
    EXPECT_EQ(bytesOf(record_), "5,\"Bo\"\r\n");

    putBytes(release_, "");
    EXPECT_EQ(other.wait(), 0);
    EXPECT_EQ(saveRecordIfBetter(record_, 250, "Ann", hooks), std::nullopt);
    EXPECT_EQ(bytesOf(record_), "250,\"Ann\"\r\n");
}

struct StallCase {
    const char* name;
    int otherScore;  // saved by the other copy, which stalls with its file made
    int ownScore;    // saved here meanwhile
    std::chrono::milliseconds otherStall;  // unless told to go on first
    std::chrono::milliseconds ownWait;     // for the lock
    bool ownToldFailure;
    const char* after;
};

// The other copy stalls between making its temporary file and writing it, with
// the lock held. A save here meanwhile waits for it and then compares with the
// record it left: only the better of the two is on disk, whole, and neither
// copy is told of a failure. One that cannot wait so long is told, and the
// other's record is still whole.
const StallCase kStallCases[] = {
    {"the better one stalls", 30, 20, 300ms, 10s, false, "30,\"Other\"\r\n"},
    {"the worse one stalls", 20, 30, 300ms, 10s, false, "30,\"Own\"\r\n"},
    {"the stall outlasts the wait", 20, 30, 60s, 100ms, true, "20,\"Other\"\r\n"},
};

TEST_F(TwoSaves, StallBetweenOpenAndWriteWhileAnotherSaveRuns) {
    for (const StallCase& c : kStallCases) {
        SCOPED_TRACE(c.name);
        fs::remove(record_);
        fs::remove(made_);
        fs::remove(go_);
        HelperProcess other("record_helper",
                            {"save", text(record_), std::to_string(c.otherScore), "Other",
                             text(made_), text(go_), std::to_string(c.otherStall.count())});
        ASSERT_TRUE(waitForFile(made_, kHelperStart));
        SaveHooks hooks;
        hooks.lockWait = c.ownWait;

        const std::optional<SaveFailure> own =
            saveRecordIfBetter(record_, static_cast<std::int16_t>(c.ownScore), "Own", hooks);
        putBytes(go_, "");

        EXPECT_EQ(other.wait(), 0) << "the other copy was told of a failure";
        if (c.ownToldFailure) {
            EXPECT_EQ(own, (SaveFailure{SaveStep::kLockBusy, lockFile_, {}}));
        } else {
            EXPECT_EQ(own, std::nullopt);
        }
        EXPECT_EQ(bytesOf(record_), c.after);
        EXPECT_EQ(names(), (std::vector<std::string>{"game.dat", "game.dat.lock", "go", "made"}));
    }
}

}  // namespace
}  // namespace wubrik::record
