#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#ifdef __linux__
#include <sys/prctl.h>
#endif

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <system_error>

#include "record/record_file.h"
#include "record/record_line.h"
#include "record/replace_file.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temp_folder.h"

namespace wubrik::testing {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

std::string repeated(std::string_view text, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += text;
    return out;
}

// Each save must beat the last, so the saver counts its scores up, and gives
// odd ones a long name and even ones a short one: a torn or half-replaced file
// could pass for neither, 10,000 bytes of name in code page 936 against two.
const std::string kLongName = repeated("张三", 2500);
const std::string kShortName = "Bo";

std::string nameFor(std::int16_t score) {
    return score % 2 != 0 ? kLongName : kShortName;
}

std::string lineFor(std::int16_t score) {
    return record::formatRecordLine(score, nameFor(score));
}

std::optional<record::SaveFailure> saveNext(const fs::path& file, std::int16_t& score) {
    ++score;
    return record::saveRecordIfBetter(file, score, nameFor(score));
}

void waitFor(pid_t child, int& status) {
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
}

// A child process that saves the long and the short record in turn, as fast
// as it can, until it is killed. It stops by itself only if a save fails.
class Saver {
public:
    explicit Saver(const fs::path& file) {
        int ready[2];
        if (pipe(ready) != 0) throw std::system_error(errno, std::generic_category(), "pipe");
        const pid_t parent = getpid();
        pid_ = fork();
        if (pid_ < 0) throw std::system_error(errno, std::generic_category(), "fork");
        if (pid_ == 0) {
            close(ready[0]);
            saveForever(file, parent, ready[1]);
        }
        close(ready[1]);
        char byte = 0;
        while (read(ready[0], &byte, 1) < 0 && errno == EINTR) {
        }
        close(ready[0]);
    }
    ~Saver() {
        if (pid_ > 0) killNow();
    }
    Saver(const Saver&) = delete;
    Saver& operator=(const Saver&) = delete;

    // True when the kill found it still saving, as it should be.
    bool killNow() {
        kill(pid_, SIGKILL);
        int status = 0;
        waitFor(pid_, status);
        pid_ = -1;
        return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    }

private:
    [[noreturn]] static void saveForever(const fs::path& file, pid_t parent, int readyPipe) {
#ifdef __linux__
        // A test that dies must not leave a child saving forever.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
#endif
        if (getppid() != parent) _exit(2);
        const auto stored = record::readRecord(file);
        std::int16_t score = stored ? stored->score : 0;
        const char byte = 1;
        if (write(readyPipe, &byte, 1) != 1) _exit(2);
        close(readyPipe);
        while (score < std::numeric_limits<std::int16_t>::max()) {
            if (saveNext(file, score)) _exit(1);
        }
        _exit(3);
    }

    pid_t pid_ = -1;
};

// The time one save of each record takes on this disk, so that the kills
// spread over whole saves however fast or slow its flushes are.
Clock::duration saveCycle(const fs::path& file) {
    constexpr int kCycles = 10;
    std::int16_t score = 0;
    const Clock::time_point start = Clock::now();
    for (int i = 0; i < kCycles; ++i) {
        saveNext(file, score);
        saveNext(file, score);
    }
    return (Clock::now() - start) / kCycles;
}

// Every temporary file of the game's pattern in folder.
int temporaryFilesIn(const fs::path& folder) {
    int found = 0;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        found += name.starts_with("game.dat.") && name.ends_with(".tmp") ? 1 : 0;
    }
    return found;
}

// Kills a process that is saving records at random moments, a few hundred
// times, starting before the first record exists: game.dat is then always the
// old record or the new one, whole, and never goes missing once written.
// Neither the lock a killed save held nor a temporary file it left stops the
// next save, which would end the child early, or the next read.
TEST(InterruptedSave, KilledSaverLeavesTheOldRecordOrTheNewOneWhole) {
    TempFolder folder;
    const fs::path file = folder / record::kRecordFileName;
    const Clock::duration cycle = saveCycle(folder / "calibration.dat");
    std::mt19937 random(20240229);
    std::uniform_int_distribution<Clock::rep> moment(0, 4 * cycle.count());
    constexpr int kKills = 300;

    bool existed = false;
    int longSeen = 0;
    int shortSeen = 0;
    int leftovers = 0;
    for (int round = 0; round < kKills; ++round) {
        SCOPED_TRACE("kill " + std::to_string(round));
        {
            Saver saver(file);
            // Spun rather than slept: a sleep's granularity would lump the
            // kills together on a fast disk.
            const Clock::time_point when = Clock::now() + Clock::duration(moment(random));
            while (Clock::now() < when) {
            }
            ASSERT_TRUE(saver.killNow()) << "the saver stopped by itself: a save failed";
        }
        if (!fs::exists(file)) {
            ASSERT_FALSE(existed) << "game.dat went missing";
            continue;
        }
        existed = true;
        const std::string bytes = bytesOf(file);
        const std::optional<record::StoredRecord> stored = record::readRecord(file);
        ASSERT_TRUE(stored.has_value() && bytes == lineFor(stored->score))
            << "game.dat holds " << bytes.size() << " bytes starting " << bytes.substr(0, 16);
        ++(stored->score % 2 != 0 ? longSeen : shortSeen);
        ASSERT_EQ(stored->player, nameFor(stored->score));
    }
    leftovers = temporaryFilesIn(folder.path());
    // Both outcomes seen: the kills fell all over the saves, not before them.
    EXPECT_GT(longSeen, 0);
    EXPECT_GT(shortSeen, 0);
    RecordProperty("long_records_seen", longSeen);
    RecordProperty("short_records_seen", shortSeen);
    RecordProperty("temporary_files_left", leftovers);
}

// A kill can leave a temporary file of its own with any start of a record in
// it. The reader does not look at it and the next save takes a name of its
// own; the leftover stays as it is, since nothing proves it a dead save's
// rather than a live one's (another machine's, on a shared folder) or a file
// someone put there under that name.
TEST(InterruptedSave, LeftoverTemporaryFileNeitherBreaksReadingNorSaving) {
    TempFolder folder;
    const fs::path file = folder / record::kRecordFileName;
    const fs::path leftover = record::temporaryPathFor(file, "4242-0badf00d");
    std::int16_t score = 1;
    ASSERT_EQ(saveNext(file, score), std::nullopt);
    const std::string torn = lineFor(score + 1).substr(0, 4000);
    putBytes(leftover, torn);

    EXPECT_EQ(record::readRecord(file), (record::StoredRecord{score, nameFor(score)}));
    EXPECT_EQ(saveNext(file, score), std::nullopt);
    EXPECT_EQ(bytesOf(file), lineFor(score));
    EXPECT_EQ(bytesOf(leftover), torn);
}

}  // namespace
}  // namespace wubrik::testing
