// Whatever lies where a save makes its temporary file or takes its lock, put
// there by a crash, a careless neighbour or a hostile one, is left exactly as
// it was: nothing is followed, opened, waited on, written or removed.

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include "record/record_file.h"
#include "tests/record/record_folder.h"

namespace wubrik::record {
namespace {

namespace fs = std::filesystem;
using testing::bytesOf;
using testing::putBytes;

constexpr const char* kOldLine = "5,\"Bo\"\r\n";
constexpr const char* kNewLine = "250,\"Ann\"\r\n";

// One kind of thing to plant at a name, and how to tell it is still as it was.
struct Planted {
    const char* name;
    std::function<void(const fs::path& at, const fs::path& victim)> plant;
    std::function<bool(const fs::path& at, const fs::path& victim)> untouched;
};

// The victim is a file of the player's elsewhere, which a link may point to.
const std::string kVictimBytes = "the player's own file\n";

std::vector<Planted> thingsToPlant() {
    std::vector<Planted> things = {
        {"an existing file", [](const fs::path& at, const fs::path&) { putBytes(at, "leftover"); },
         [](const fs::path& at, const fs::path&) {
             return fs::is_regular_file(fs::symlink_status(at)) && bytesOf(at) == "leftover";
         }},
        {"a folder",
         [](const fs::path& at, const fs::path&) {
             fs::create_directory(at);
             putBytes(at / "inside", "kept");
         },
         [](const fs::path& at, const fs::path&) {
             return fs::is_directory(fs::symlink_status(at)) && bytesOf(at / "inside") == "kept";
         }},
    };
#if !defined(_WIN32) && !defined(__EMSCRIPTEN__)  // the browser's files have no named pipes
    // Opened for writing, a pipe with no reader would hang the save for ever.
    things.push_back(
        {"a named pipe", [](const fs::path& at, const fs::path&) { ::mkfifo(at.c_str(), 0600); },
         [](const fs::path& at, const fs::path&) { return fs::is_fifo(fs::symlink_status(at)); }});
#endif
#ifndef _WIN32
    // Written through, it would put the record into the player's own file.
    things.push_back(
        {"a link to the player's file",
         [](const fs::path& at, const fs::path& victim) { fs::create_symlink(victim, at); },
         [](const fs::path& at, const fs::path& victim) {
             return fs::is_symlink(fs::symlink_status(at)) && fs::read_symlink(at) == victim &&
                    bytesOf(victim) == kVictimBytes;
         }});
    // Followed, it would make a file wherever it points.
    things.push_back({"a dangling link",
                      [](const fs::path& at, const fs::path& victim) {
                          fs::create_symlink(victim.parent_path() / "made.dat", at);
                      },
                      [](const fs::path& at, const fs::path& victim) {
                          return fs::is_symlink(fs::symlink_status(at)) &&
                                 !fs::exists(victim.parent_path() / "made.dat");
                      }});
#endif
    return things;
}

class ThingsInTheWay : public RecordFolder {
protected:
    void SetUp() override {
        putBytes(record_, kOldLine);
        fs::create_directory(elsewhere_);
        putBytes(victim_, kVictimBytes);
    }

    const fs::path elsewhere_ = folder_ / "elsewhere";
    const fs::path victim_ = elsewhere_ / "mine.txt";
};

// Something at the first name the save tries: it takes the next name, and the
// record is saved all the same; only what was planted is left beside it.
TEST_F(ThingsInTheWay, AtTheTemporaryNameTheNextNameIsTaken) {
    for (const Planted& thing : thingsToPlant()) {
        SCOPED_TRACE(thing.name);
        const fs::path planted = folder_ / "game.dat.planted.tmp";
        putBytes(record_, kOldLine);
        thing.plant(planted, victim_);

        EXPECT_EQ(saveRecordIfBetter(record_, 250, "Ann", namedTemporaries({"planted", "free"})),
                  std::nullopt);

        EXPECT_EQ(bytesOf(record_), kNewLine);
        EXPECT_TRUE(thing.untouched(planted, victim_));
        EXPECT_EQ(names(), (std::vector<std::string>{"elsewhere", "game.dat", "game.dat.lock",
                                                     "game.dat.planted.tmp"}));
        EXPECT_EQ(namesIn(elsewhere_), std::vector<std::string>{"mine.txt"});
        fs::remove_all(planted);
    }
}

// Something at every name it tries: the save gives up, names the last of them,
// and keeps the old record.
TEST_F(ThingsInTheWay, AtEveryTemporaryNameTheOldRecordStays) {
    const std::deque<std::string> names(8, "planted");
    const fs::path planted = folder_ / "game.dat.planted.tmp";
    putBytes(planted, "leftover");

    const std::optional<SaveFailure> failure =
        saveRecordIfBetter(record_, 250, "Ann", namedTemporaries(names));

    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(failure->step, SaveStep::kCreateTemporary) << ::testing::PrintToString(*failure);
    EXPECT_EQ(failure->path, planted);
    EXPECT_TRUE(failure->error);
    EXPECT_EQ(bytesOf(record_), kOldLine);
    EXPECT_EQ(bytesOf(planted), "leftover");
}

// The lock file is the one thing a save opens that it may not have made. Anything
// but a regular file there is refused at once: the player is told, and the
// record stays.
TEST_F(ThingsInTheWay, AtTheLockFileTheSaveIsRefused) {
    const std::vector<Planted> things = thingsToPlant();
    // All but the plain file, which is a lock file like any (below).
    for (auto thing = std::next(things.begin()); thing != things.end(); ++thing) {
        SCOPED_TRACE(thing->name);
        thing->plant(lockFile_, victim_);

        EXPECT_EQ(saveRecordIfBetter(record_, 250, "Ann"),
                  (SaveFailure{SaveStep::kNotARegularFile, lockFile_, {}}));

        EXPECT_EQ(bytesOf(record_), kOldLine);
        EXPECT_TRUE(thing->untouched(lockFile_, victim_));
        EXPECT_EQ(names(), (std::vector<std::string>{"elsewhere", "game.dat", "game.dat.lock"}));
        EXPECT_EQ(namesIn(elsewhere_), std::vector<std::string>{"mine.txt"});
        fs::remove_all(lockFile_);
    }
}

// A lock file left by an earlier save, or made by someone else, is a lock file
// like any: the save locks it and goes on.
TEST_F(ThingsInTheWay, AnExistingLockFileIsUsed) {
    putBytes(lockFile_, "whatever it holds");

    EXPECT_EQ(saveRecordIfBetter(record_, 250, "Ann"), std::nullopt);

    EXPECT_EQ(bytesOf(record_), kNewLine);
    EXPECT_EQ(bytesOf(lockFile_), "whatever it holds");
}

}  // namespace
}  // namespace wubrik::record
