#include "record/record_file.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <ostream>
#include <string>

#ifndef _WIN32
#include <sys/stat.h>

#include <clocale>
#endif

#include "record/replace_file_platform.h"
#include "tests/record/print_record.h"
#include "tests/support/temp_folder.h"

namespace wubrik::record {
namespace {

namespace fs = std::filesystem;

const std::string kZhangUtf8 = "\xE5\xBC\xA0";  // 张
const std::string kZhangCp936 = "\xD5\xC5";
// The name the writer writes first, beside the record.
constexpr const char* kTemporaryFileName = "game.dat.tmp";

std::string bytesOf(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void putBytes(const fs::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary) << bytes;
}

class RecordFile : public ::testing::Test {
protected:
    testing::TempFolder folder_;
    const fs::path record_ = folder_ / kRecordFileName;
    const fs::path temporary_ = folder_ / kTemporaryFileName;
};

// The file on disk is exactly the record line, and nothing is left beside it.
TEST_F(RecordFile, WritesTheLineAndLeavesNoTemporaryFile) {
    EXPECT_EQ(writeRecord(record_, 250, "Ann"), std::nullopt);
    EXPECT_EQ(bytesOf(record_), "250,\"Ann\"\r\n");
    EXPECT_FALSE(fs::exists(temporary_));
}

// A second write replaces the first as a whole, even when it is shorter.
TEST_F(RecordFile, ReplacesTheOlderRecord) {
    ASSERT_EQ(writeRecord(record_, 30000, "A much longer name"), std::nullopt);
    ASSERT_EQ(writeRecord(record_, 2, "Bo"), std::nullopt);
    EXPECT_EQ(bytesOf(record_), "2,\"Bo\"\r\n");
    EXPECT_EQ(readRecord(record_), (StoredRecord{2, "Bo"}));
}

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
// may read, as the umask leaves it; nobody may run it.
TEST_F(RecordFile, NewRecordIsReadableByAllAndWritableByItsOwner) {
    const mode_t previous = ::umask(022);
    const std::optional<std::string> reason = writeRecord(record_, 250, "Ann");
    ::umask(previous);
    ASSERT_EQ(reason, std::nullopt);
    struct stat status {};
    ASSERT_EQ(::stat(record_.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0644u);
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

// A write that cannot even begin leaves the old record byte for byte, and does
// not remove what blocked it, since that is not the writer's. As root a
// read-only folder is still writable, so a folder takes the temporary name.
TEST_F(RecordFile, FailedWriteKeepsTheOldRecord) {
    ASSERT_EQ(writeRecord(record_, 250, "Ann"), std::nullopt);
    const std::string oldBytes = bytesOf(record_);
    fs::create_directory(temporary_);

    const std::optional<std::string> reason = writeRecord(record_, 9999, "Bo");

    ASSERT_TRUE(reason.has_value());
    EXPECT_NE(reason->find(kTemporaryFileName), std::string::npos) << *reason;
    EXPECT_EQ(bytesOf(record_), oldBytes);
    EXPECT_TRUE(fs::is_directory(temporary_));
}

// Emscripten's C library says its reasons in English only.
#if !defined(_WIN32) && !defined(__EMSCRIPTEN__)
// The reason is in the player's language where the C library has it: under a
// Chinese locale, glibc's own words for a folder in the way.
TEST_F(RecordFile, FailureReasonIsInThePlayersLanguage) {
    fs::create_directory(temporary_);
    const std::string before = std::setlocale(LC_ALL, nullptr);
    if (!std::setlocale(LC_ALL, "zh_CN.UTF-8")) {
        GTEST_SKIP() << "no zh_CN.UTF-8 locale here (scripts/test.sh makes one)";
    }
    const std::optional<std::string> reason = writeRecord(record_, 1, "A");
    std::setlocale(LC_ALL, before.c_str());

    ASSERT_TRUE(reason.has_value());
    EXPECT_NE(reason->find("是一个目录"), std::string::npos) << *reason;
}
#endif

// A write that fails at the rename, here onto a folder, still cleans up the
// temporary file it made.
TEST_F(RecordFile, FailedReplaceRemovesTheTemporaryFile) {
    fs::create_directory(record_);

    const std::optional<std::string> reason = writeRecord(record_, 1, "A");

    ASSERT_TRUE(reason.has_value());
    EXPECT_FALSE(reason->empty());
    EXPECT_FALSE(fs::exists(temporary_));
    EXPECT_TRUE(fs::is_directory(record_));
}

// A first save makes the record's folder and the missing ones above it, each
// open to its owner only, as XDG asks of a player's data folders.
TEST_F(RecordFile, WriteIntoMissingFoldersMakesThem) {
    const fs::path data = folder_ / "share";
    const fs::path record = data / "wubrik" / kRecordFileName;

    ASSERT_EQ(writeRecord(record, 250, "Ann"), std::nullopt);

    EXPECT_EQ(bytesOf(record), "250,\"Ann\"\r\n");
#ifndef _WIN32
    for (const fs::path& made : {data, data / "wubrik"}) {
        struct stat status {};
        ASSERT_EQ(::stat(made.c_str(), &status), 0) << made;
        EXPECT_EQ(status.st_mode & 0777, 0700u) << made;
    }
#endif
}

// A file where a folder above the record should be: the write fails, names
// that file as the folder it could not make, and leaves it as it was.
TEST_F(RecordFile, WriteWhereAFileBlocksTheFolderFails) {
    const fs::path blocker = folder_ / "share";
    putBytes(blocker, "mine");

    const std::optional<std::string> reason =
        writeRecord(blocker / "wubrik" / kRecordFileName, 1, "A");

    ASSERT_TRUE(reason.has_value());
    EXPECT_TRUE(reason->starts_with("cannot create " + blocker.string() + ": ")) << *reason;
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

class RecordFileRoundTrip : public RecordFile,
                            public ::testing::WithParamInterface<RoundTripCase> {};

// What the game writes at the end of one run it reads back at the start of the
// next, through a real file.
TEST_P(RecordFileRoundTrip, ReadsBackWhatWasWritten) {
    const RoundTripCase& roundTrip = GetParam();
    ASSERT_EQ(writeRecord(record_, roundTrip.score, roundTrip.player), std::nullopt);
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
