#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <optional>
#include <regex>
#include <string>
#include <system_error>
#include <vector>

#include "record/record_file.h"
#include "record/replace_file.h"
#include "record/save_hooks.h"
#include "tests/game/game_fixture.h"
#include "tests/robustness/close_log.h"
#include "tests/robustness/deferred_write_error.h"
#include "tests/robustness/file_size_limit.h"
#include "tests/robustness/small_file_system.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temp_folder.h"

namespace wubrik::testing {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kOldLine = "250,\"Ann\"\r\n";
const std::string kLongName(1000, 'x');

std::string errorText(int error) {
    return std::generic_category().message(error);
}

// Saves whose temporary file has a name known beforehand.
constexpr std::string_view kTemporaryName = "full";

record::SaveHooks knownTemporary() {
    record::SaveHooks hooks;
    hooks.temporaryName = [] { return std::string(kTemporaryName); };
    return hooks;
}

fs::path temporaryFor(const fs::path& record) {
    return record::temporaryPathFor(record, kTemporaryName);
}

std::optional<record::SaveFailure> save(const fs::path& record, std::int16_t score,
                                        std::string_view player) {
    return record::saveRecordIfBetter(record, score, player, knownTemporary());
}

record::SaveFailure failed(record::SaveStep step, const fs::path& path, int error) {
    return {step, path, std::error_code(error, std::generic_category())};
}

record::SaveFailure writeFailure(const fs::path& record, int error) {
    return failed(record::SaveStep::kWrite, temporaryFor(record), error);
}

// Every temporary file of the game's pattern in folder.
std::vector<std::string> temporaryFilesIn(const fs::path& folder) {
    std::vector<std::string> found;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with("game.dat.") && name.ends_with(".tmp")) found.push_back(name);
    }
    return found;
}

// A save that the limit cuts off part way through its bytes: the reason names
// the step, the file and the cause, the old record is untouched, no temporary
// file stays, and the next save with room to spare goes through.
TEST(FullDisk, SaveCutOffPartWayKeepsTheOldRecordAndSaysWhy) {
    TempFolder folder;
    const fs::path record = folder / record::kRecordFileName;
    ASSERT_EQ(save(record, 250, "Ann"), std::nullopt);

    std::optional<record::SaveFailure> failure;
    {
        // Less than the new line, so write() stores a part and then fails.
        FileSizeLimit limit(64);
        failure = save(record, 9999, kLongName);
    }

    EXPECT_EQ(failure, writeFailure(record, EFBIG));
    EXPECT_EQ(bytesOf(record), kOldLine);
    EXPECT_EQ(temporaryFilesIn(folder.path()), std::vector<std::string>{});
    EXPECT_EQ(save(record, 9999, kLongName), std::nullopt);
    EXPECT_EQ(record::readRecord(record), (record::StoredRecord{9999, kLongName}));
}

// The file system may take every byte and say only at the flush or at the
// close that it could not keep them. The save must fail there, naming the step
// and the cause, and not rename the temporary file over the old record.
TEST(FullDisk, ErrorAtTheFlushOrTheCloseKeepsTheOldRecordAndSaysWhy) {
    struct Case {
        DeferredWriteError::Step step;
        record::SaveStep failedStep;
        int error;
    };
    for (const Case& c : {Case{DeferredWriteError::Step::kFlush, record::SaveStep::kFlush, EDQUOT},
                          Case{DeferredWriteError::Step::kClose, record::SaveStep::kClose, EIO}}) {
        SCOPED_TRACE(static_cast<int>(c.failedStep));
        TempFolder folder;
        const fs::path record = folder / record::kRecordFileName;
        const fs::path temporary = temporaryFor(record);
        ASSERT_EQ(save(record, 250, "Ann"), std::nullopt);

        std::optional<record::SaveFailure> failure;
        {
            DeferredWriteError late(temporary, c.step, c.error);
            failure = save(record, 9999, kLongName);
        }

        EXPECT_EQ(failure, failed(c.failedStep, temporary, c.error));
        EXPECT_EQ(bytesOf(record), kOldLine);
        EXPECT_FALSE(fs::exists(temporary));
        EXPECT_EQ(save(record, 9999, kLongName), std::nullopt);
    }
}

std::size_t openDescriptors() {
    std::size_t count = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator("/proc/self/fd")) ++count;
    return count;
}

// Every save closes what it opened, whether it goes through or fails part way,
// and closes nothing it did not open: a game saves once per timed game, and a
// long session must not run out of descriptors or lose its own.
TEST(FullDisk, SavesLeaveNoDescriptorOpenAndCloseNoneOfOthers) {
    TempFolder folder;
    const fs::path record = folder / record::kRecordFileName;
    // Opened first, it has the lowest free number, which a stray close would hit
    // even when the standard descriptors are closed.
    const int own = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    ASSERT_GE(own, 0);
    const std::size_t before = openDescriptors();
    std::vector<CloseLog::Close> closes;
    {
        CloseLog log;
        ASSERT_EQ(save(record, 250, "Ann"), std::nullopt);
        {
            FileSizeLimit limit(4);
            ASSERT_NE(save(record, 9999, kLongName), std::nullopt);
        }
        closes = log.closes();
    }
    EXPECT_EQ(openDescriptors(), before);
    EXPECT_NE(::fcntl(own, F_GETFD), -1) << "descriptor " << own << " was closed";
    // Each close found its descriptor open: none closed twice, none never opened.
    EXPECT_FALSE(closes.empty());
    for (const CloseLog::Close& close : closes) {
        EXPECT_TRUE(close.wasOpen) << "descriptor " << close.descriptor << " closed while not open";
    }
    ::close(own);
}

// A game started with its standard input closed, as some launchers start it,
// gets descriptor 0 for the save's lock file: 0 is a descriptor like any
// other, and the save goes through and leaves it closed again.
TEST(FullDisk, SaveWithTheStandardInputClosedGoesThrough) {
    TempFolder folder;
    const fs::path record = folder / record::kRecordFileName;
    const int input = ::fcntl(0, F_DUPFD_CLOEXEC, 3);
    if (input >= 0) ::close(0);

    const std::optional<record::SaveFailure> failure = save(record, 250, "Ann");
    const bool leftOpen = ::fcntl(0, F_GETFD) != -1;

    if (input >= 0) {
        ::dup2(input, 0);
        ::close(input);
    }
    EXPECT_EQ(failure, std::nullopt);
    EXPECT_FALSE(leftOpen);
    EXPECT_EQ(bytesOf(record), kOldLine);
}

// Writes until the file system refuses; the error it refused with.
int fillUp(const fs::path& file) {
    const int descriptor = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (descriptor < 0) return errno;
    const std::string chunk(4096, 'f');
    int error = 0;
    while (error == 0) {
        if (::write(descriptor, chunk.data(), chunk.size()) < 0) error = errno;
    }
    ::close(descriptor);
    return error;
}

// Runs in the child that sees the small file system: the old record, a filler
// to the last page, then the save. What it found, as one line of text.
std::string saveOnAFullDisk(const fs::path& disk) {
    const fs::path record = disk / record::kRecordFileName;
    if (const auto failure = save(record, 250, "Ann")) {
        return "first save: " + record::describe(*failure);
    }
    if (const int error = fillUp(disk / "filler"); error != ENOSPC) {
        return "filling up: " + errorText(error);
    }
    const std::optional<record::SaveFailure> failure = save(record, 9999, kLongName);
    return (failure ? record::describe(*failure) : "saved on a full disk") + " | " +
           bytesOf(record) + " | " +
           (temporaryFilesIn(disk).empty() ? "no temporary file" : "temporary file left");
}

// The same on a file system that is really full, where the writer meets
// ENOSPC: nothing of the new record reaches game.dat.
TEST(FullDisk, FullFileSystemKeepsTheOldRecordAndSaysWhy) {
    TempFolder folder;
    const fs::path disk = folder / "disk";
    fs::create_directory(disk);

    const ChildReport report =
        runOnSmallFileSystem(disk, 64 * 1024, [&] { return saveOnAFullDisk(disk); });

    if (report.outcome == ChildReport::Outcome::kNotPossible) {
        GTEST_SKIP() << "cannot make a small file system here (" << report.text
                     << "); the file size limit test covers the same path with EFBIG";
    }
    ASSERT_EQ(report.outcome, ChildReport::Outcome::kRan) << report.text;
    EXPECT_EQ(report.text, record::describe(writeFailure(disk / record::kRecordFileName, ENOSPC)) +
                               " | " + std::string(kOldLine) + " | no temporary file");
}

using FullDiskGame = GameTest;

// A timed game that ends with a better score on a full disk tells the player
// why it was not saved before asking to go on; the new window then shows the
// old record, which is still on disk.
TEST_F(FullDiskGame, UnsavedRecordIsToldWithItsReasonAndTheOldOneShowsAgain) {
    writeFile("game.dat", "5,\"Bo\"\r\n");
    start("Ann");
    runtime.answerInput("1");
    runtime.pressMouse(host::kRightButton);
    runtime.chooseMenu(mnutime);
    runtime.type("q");
    hit();
    runtime.advance(59'000);
    ASSERT_EQ(runtime.text(Label11), "1");
    runtime.takeLog();
    runtime.answerMessage(host::MessageAnswer::Yes);
    runtime.answerInput("Cy");

    {
        // Less than "10,"Ann"" CR LF.
        FileSizeLimit limit(4);
        runtime.advance(1000);
    }

    // The game's own temporary name: its process id and a random number.
    std::vector<std::string> log = runtime.logWithout({Label1, Label10});
    ASSERT_GT(log.size(), 4u);
    const std::regex ownName(R"(game\.dat\.[0-9]+-[0-9a-f]{8}\.tmp)");
    log[4] = std::regex_replace(log[4], ownName, "game.dat.OWN.tmp");
    const std::string reason =
        "cannot write " + (folder / "game.dat.OWN.tmp").string() + ": " + errorText(EFBIG);
    EXPECT_EQ(log, (std::vector<std::string>{
                       "Timer2 off", "Timer3 off", "Timer4 off", "Label11 disabled",
                       "message 打字 [48] 最高分未能保存：" + reason + " -> OK",
                       "message 打字 [4] 时间到,是否继续? -> Yes", "close Form1", "open Form1",
                       "Text1 \"5\"", "Text2 \"Bo\"", "input 输入你的名字： -> Cy", "Text3 \"Cy\"",
                       "Label11 \"-1\""}));
    EXPECT_EQ(readFile("game.dat"), "5,\"Bo\"\r\n");
    EXPECT_EQ(temporaryFilesIn(folder.path()), std::vector<std::string>{});
    EXPECT_EQ(runtime.text(Text1), "5");
    EXPECT_EQ(runtime.text(Text2), "Bo");
}

}  // namespace
}  // namespace wubrik::testing
