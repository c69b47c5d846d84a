#include "record/record_file.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include "record/replace_file_platform.h"
#include "tests/record/record_folder.h"

namespace wubrik::record {
namespace {

namespace fs = std::filesystem;
using testing::bytesOf;
using testing::putBytes;

const std::string kZhangUtf8 = "\xE5\xBC\xA0";  // 张
const std::string kZhangCp936 = "\xD5\xC5";

using RecordFile = RecordFolder;

// The file on disk is exactly the record line; beside it stays only the empty
// lock file, no temporary one.
TEST_F(RecordFile, SavesTheLineAndLeavesOnlyItsLockFileBeside) {
    EXPECT_EQ(saveRecordIfBetter(record_, 250, "Ann"), std::nullopt);
    EXPECT_EQ(bytesOf(record_), "250,\"Ann\"\r\n");
    EXPECT_EQ(names(), (std::vector<std::string>{"game.dat", "game.dat.lock"}));
    EXPECT_EQ(bytesOf(lockFile_), "");
}

struct BetterCase {
    const char* name;
    const char* onDisk;  // nullptr for no file
    std::int16_t score;
    const char* expected;
};

// The record on disk when the save comes decides too: whoever saved it, a
// score must beat it to replace it. An empty or damaged file holds no score.
const BetterCase kBetterCases[] = {
    // name                       on disk                        score  expected
    {"FirstRecord", nullptr, 30, "30,\"Ann\"\r\n"},
    {"WorseOnDisk", "20,\"Bo\"\r\n", 30, "30,\"Ann\"\r\n"},
    {"EqualOnDisk", "30,\"Bo\"\r\n", 30, "30,\"Bo\"\r\n"},
    {"BetterOnDisk", "40,\"Bo\"\r\n", 30, "40,\"Bo\"\r\n"},
    {"NegativeOnDisk", "-5,\"Bo\"\r\n", -4, "-4,\"Ann\"\r\n"},
    {"LongerLineReplaced", "30000,\"A much longer name\"\r\n", 30001, "30001,\"Ann\"\r\n"},
    {"EmptyFile", "", -32768, "-32768,\"Ann\"\r\n"},
    {"DamagedFile", "lots of nonsense\r\n", 10, "10,\"Ann\"\r\n"},
};

void PrintTo(const BetterCase& better, std::ostream* out) {
    *out << better.name;
}

class OnlyABetterScore : public RecordFolder, public ::testing::WithParamInterface<BetterCase> {};

TEST_P(OnlyABetterScore, ThanTheOneOnDiskReplacesIt) {
    const BetterCase& c = GetParam();
    if (c.onDisk) putBytes(record_, c.onDisk);

    EXPECT_EQ(saveRecordIfBetter(record_, c.score, "Ann"), std::nullopt);

    EXPECT_EQ(bytesOf(record_), c.expected);
    EXPECT_EQ(names(), (std::vector<std::string>{"game.dat", "game.dat.lock"}));
}

INSTANTIATE_TEST_SUITE_P(Table, OnlyABetterScore, ::testing::ValuesIn(kBetterCases),
                         [](const auto& info) { return std::string(info.param.name); });

// No file, no bytes, or a folder where the file should be: the game keeps its
// own record rather than reading a made-up one.
TEST_F(RecordFile, GivesNothingWithoutARecord) {
    EXPECT_EQ(readRecord(record_), std::nullopt) << "missing";
    putBytes(record_, "");
    EXPECT_EQ(readRecord(record_), std::nullopt) << "empty";
    fs::remove(record_);
    fs::create_directory(record_);
    EXPECT_EQ(readRecord(record_), std::nullopt) << "folder";
}

// The browser's file system has no named pipes.
#if !defined(_WIN32) && !defined(__EMSCRIPTEN__)
// A named pipe nobody writes to would block the read, and the start-up with
// it, for ever: only a regular file is read.
TEST_F(RecordFile, NamedPipeIsPassedOverWithoutWaiting) {
    ASSERT_EQ(mkfifo(record_.c_str(), 0600), 0);
    EXPECT_EQ(readRecord(record_), std::nullopt);
}
#endif

// A short file is read as it stands, without a line end too: a score alone
// sets the score, and a name that ends in half a character keeps that half as
// a replacement character. Only a file cut at the cap loses such a half.
TEST_F(RecordFile, ReadsAShortFileWithoutALineEndWhole) {
    putBytes(record_, "90");
    EXPECT_EQ(readRecord(record_), (StoredRecord{90, std::nullopt}));
    putBytes(record_, "5,\"A\xD5");
    EXPECT_EQ(readRecord(record_), (StoredRecord{5, "A\xEF\xBF\xBD"}));
}

#ifndef _WIN32
// The new record replaces the old one as a file its owner may write and anyone
// may read, as the umask leaves it; nobody may run it. The lock file is made
// the same, so that another player sharing the folder can lock it too.
TEST_F(RecordFile, NewRecordIsReadableByAllAndWritableByItsOwner) {
    const mode_t previous = ::umask(022);
    const std::optional<SaveFailure> failure = saveRecordIfBetter(record_, 250, "Ann");
    ::umask(previous);
    ASSERT_EQ(failure, std::nullopt);
    for (const fs::path& made : {record_, lockFile_}) {
        struct stat status {};
        ASSERT_EQ(::stat(made.c_str(), &status), 0) << made;
        EXPECT_EQ(status.st_mode & 07777, 0644u) << made;
    }
}
#endif

// A file that grew without a line end is read only up to a cap; the score
// survives and the name is cut where a character ends, not inside one. The
// five bytes before the name make the cap fall between a lead and a trail byte.
TEST_F(RecordFile, ReadsTheStartOfAHugeLine) {
    constexpr std::size_t kHugeNameChars = 1024 * 1024;
    std::string huge = "250,\"";
    for (std::size_t i = 0; i < kHugeNameChars; ++i) huge += kZhangCp936;
    putBytes(record_, huge);

    const std::optional<StoredRecord> record = readRecord(record_);

    ASSERT_TRUE(record.has_value());
    EXPECT_EQ(record->score, 250);
    ASSERT_TRUE(record->player.has_value());
    constexpr std::size_t kCapBytes = 64 * 1024;
    constexpr std::size_t kKeptChars = (kCapBytes - 5) / 2;
    std::string expected;
    for (std::size_t i = 0; i < kKeptChars; ++i) expected += kZhangUtf8;
    EXPECT_TRUE(*record->player == expected)
        << "name of " << record->player->size() << " bytes, expected " << expected.size();
}

// A record there that is no regular file may stand for anything, a better
// record too: it is never replaced, and the player is told why. Start-up has
// passed it over already.
TEST_F(RecordFile, RecordThatIsNoRegularFileIsKeptAndTold) {
    fs::create_directory(record_);
    putBytes(record_ / "inside", "mine");

    EXPECT_EQ(saveRecordIfBetter(record_, 250, "Ann"),
              (SaveFailure{SaveStep::kNotARegularFile, record_, {}}));

    EXPECT_EQ(bytesOf(record_ / "inside"), "mine");
    EXPECT_EQ(names(), (std::vector<std::string>{"game.dat", "game.dat.lock"}));
#if !defined(_WIN32) && !defined(__EMSCRIPTEN__)  // the browser's files have no named pipes
    fs::remove_all(record_);
    ASSERT_EQ(mkfifo(record_.c_str(), 0600), 0);
    EXPECT_EQ(saveRecordIfBetter(record_, 250, "Ann"),
              (SaveFailure{SaveStep::kNotARegularFile, record_, {}}));
    EXPECT_TRUE(fs::is_fifo(record_));
#endif
}

// A save that fails at the rename, here because a folder took the record's
// place while the temporary file was written, names the record and still
// removes the temporary file it made.
TEST_F(RecordFile, FailedReplaceRemovesTheTemporaryFile) {
    SaveHooks hooks;
    hooks.beforeWrite = [&] {
        fs::create_directory(record_);
        putBytes(record_ / "inside", "mine");
    };

    const std::optional<SaveFailure> failure = saveRecordIfBetter(record_, 1, "A", hooks);

    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(failure->step, SaveStep::kReplace) << ::testing::PrintToString(*failure);
    EXPECT_EQ(failure->path, record_);
    EXPECT_TRUE(failure->error);
    EXPECT_EQ(names(), (std::vector<std::string>{"game.dat", "game.dat.lock"}));
    EXPECT_EQ(bytesOf(record_ / "inside"), "mine");
}

// A first save makes the record's folder and the missing ones above it, each
// open to its owner only, as XDG asks of a player's data folders.
TEST_F(RecordFile, SaveIntoMissingFoldersMakesThem) {
    const fs::path data = folder_ / "share";
    const fs::path record = data / "wubrik" / kRecordFileName;

    ASSERT_EQ(saveRecordIfBetter(record, 250, "Ann"), std::nullopt);

    EXPECT_EQ(bytesOf(record), "250,\"Ann\"\r\n");
#ifndef _WIN32
    for (const fs::path& made : {data, data / "wubrik"}) {
        struct stat status {};
        ASSERT_EQ(::stat(made.c_str(), &status), 0) << made;
        EXPECT_EQ(status.st_mode & 0777, 0700u) << made;
    }
#endif
}

// A file where a folder above the record should be: the save fails, names
// that file as the folder it could not make, and leaves it as it was.
TEST_F(RecordFile, SaveWhereAFileBlocksTheFolderFails) {
    const fs::path blocker = folder_ / "share";
    putBytes(blocker, "mine");

    const std::optional<SaveFailure> failure =
        saveRecordIfBetter(blocker / "wubrik" / kRecordFileName, 1, "A");

    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(failure->step, SaveStep::kMakeFolder) << ::testing::PrintToString(*failure);
    EXPECT_EQ(failure->path, blocker);
    EXPECT_TRUE(failure->error);
    EXPECT_EQ(bytesOf(blocker), "mine");
}

// Two games saving at once: the other one makes the folder between this one's
// look and its own mkdir. A folder that is there by then is as good as made.
TEST_F(RecordFile, FolderMadeMeanwhileByAnotherGameIsFine) {
    const fs::path data = folder_ / "wubrik";
    fs::create_directory(data);

    EXPECT_EQ(detail::makeOneFolder(data), std::nullopt);
}

struct RoundTripCase {
    const char* name;
    std::int16_t score;
    std::string player;
};

void PrintTo(const RoundTripCase& roundTrip, std::ostream* out) {
    *out << roundTrip.name;
}

class RecordFileRoundTrip : public RecordFolder,
                            public ::testing::WithParamInterface<RoundTripCase> {};

// What the game writes at the end of one run it reads back at the start of the
// next, through a real file.
TEST_P(RecordFileRoundTrip, ReadsBackWhatWasWritten) {
    const RoundTripCase& roundTrip = GetParam();
    ASSERT_EQ(saveRecordIfBetter(record_, roundTrip.score, roundTrip.player), std::nullopt);
    EXPECT_EQ(readRecord(record_), (StoredRecord{roundTrip.score, roundTrip.player}));
}

INSTANTIATE_TEST_SUITE_P(Table, RecordFileRoundTrip,
                         ::testing::Values(RoundTripCase{"Plain", 250, "Ann"},
                                           RoundTripCase{"EmptyName", 0, ""},
                                           RoundTripCase{"Lowest", -32768, "Lo"},
                                           RoundTripCase{"Highest", 32767, "Hi"},
                                           RoundTripCase{"Chinese", 77, kZhangUtf8 + "Ann"},
                                           RoundTripCase{"Quotes", 5, "say \"hi\""}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace wubrik::record
