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
#include <random>
#include <string>
#include <system_error>

#include "record/record_file.h"
#include "record/record_line.h"
#include "record/replace_file.h"
#include "tests/robustness/file_bytes.h"
#include "tests/support/temp_folder.h"

namespace wubrik::testing {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

struct Record {
    std::int16_t score;
    std::string player;

    std::string line() const { return record::formatRecordLine(score, player); }
    record::StoredRecord stored() const { return {score, player}; }
    std::optional<std::string> saveTo(const fs::path& file) const {
        return record::writeRecord(file, score, player);
    }
};

std::string repeated(std::string_view text, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += text;
    return out;
}

// A long record and a short one, so that a torn or half-replaced file could
// not pass for either: 10,000 bytes of name in code page 936 against two.
const Record kLong{30000, repeated("张三", 2500)};
const Record kShort{7, "Bo"};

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
        const char byte = 1;
        if (write(readyPipe, &byte, 1) != 1) _exit(2);
        close(readyPipe);
        for (;;) {
            if (kLong.saveTo(file) || kShort.saveTo(file)) _exit(1);
        }
    }

    pid_t pid_ = -1;
};

// The time one save of each record takes on this disk, so that the kills
// spread over whole saves however fast or slow its flushes are.
Clock::duration saveCycle(const fs::path& file) {
    constexpr int kCycles = 10;
    const Clock::time_point start = Clock::now();
    for (int i = 0; i < kCycles; ++i) {
        kLong.saveTo(file);
        kShort.saveTo(file);
    }
    return (Clock::now() - start) / kCycles;
}

// Kills a process that is saving records at random moments, a few hundred
// times, starting before the first record exists: game.dat is then always the
// old record or the new one, whole, and never goes missing once written. A
// game.dat.tmp a kill leaves behind stops neither the next save, which would
// end the child early, nor the next read.
TEST(InterruptedSave, KilledSaverLeavesTheOldRecordOrTheNewOneWhole) {
    TempFolder folder;
    const fs::path file = folder / record::kRecordFileName;
    const fs::path leftover = record::temporaryPathFor(file);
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
        const bool isLong = bytes == kLong.line();
        ASSERT_TRUE(isLong || bytes == kShort.line())
            << "game.dat holds " << bytes.size() << " bytes starting " << bytes.substr(0, 16);
        ++(isLong ? longSeen : shortSeen);
        leftovers += fs::exists(leftover) ? 1 : 0;
        ASSERT_EQ(record::readRecord(file), (isLong ? kLong : kShort).stored());
    }
    // Both outcomes seen: the kills fell all over the saves, not before them.
    EXPECT_GT(longSeen, 0);
    EXPECT_GT(shortSeen, 0);
    RecordProperty("long_records_seen", longSeen);
    RecordProperty("short_records_seen", shortSeen);
    RecordProperty("temporary_files_left", leftovers);
}

// A kill can leave game.dat.tmp with any start of a record in it. The reader
// does not look at it, and the next save writes over it and removes it.
TEST(InterruptedSave, LeftoverTemporaryFileNeitherBreaksReadingNorSaving) {
    TempFolder folder;
    const fs::path file = folder / record::kRecordFileName;
    const fs::path leftover = record::temporaryPathFor(file);
    ASSERT_EQ(kShort.saveTo(file), std::nullopt);
    putBytes(leftover, kLong.line().substr(0, 4000));

    EXPECT_EQ(record::readRecord(file), kShort.stored());
    EXPECT_EQ(kLong.saveTo(file), std::nullopt);
    EXPECT_EQ(bytesOf(file), kLong.line());
    EXPECT_FALSE(fs::exists(leftover));
}

}  // namespace
}  // namespace wubrik::testing
