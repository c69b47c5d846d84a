#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "record/record_file.h"
#include "tests/record/print_record.h"
#include "tests/robustness/another_user.h"
#include "tests/robustness/read_error.h"
#include "tests/support/file_bytes.h"
#include "tests/support/game_session.h"

namespace wubrik::testing {
namespace {

namespace fs = std::filesystem;
using namespace game::form1;

constexpr const char* kStored = "900,\"Bo\"\r\n";

// A record the player may not read (mode 0200) may hold a better score than
// theirs: start-up passes it over and shows 0, as for any record it cannot
// read, but the end of the game does not replace it. The player is told why,
// with the system's reason, and the question comes as always.
TEST(UnreadableRecord, IsNeverReplacedAndTheReasonIsTold) {
    GameSession session;
    const fs::path record = session.folder / "game.dat";
    session.writeFile("game.dat", kStored);
    fs::permissions(record, fs::perms::owner_write);

    const std::string seen = asAnotherUser(session.folder.path(), [&] {
        session.start("Ann");
        std::string report = "Text1 " + session.runtime.text(Text1) + "\n";
        session.setTimeLimit("1");
        session.runtime.type("q");
        session.hit();
        session.runtime.advance(59'000);
        session.runtime.takeLog();
        session.runtime.answerMessage(host::MessageAnswer::No);
        session.runtime.advance(1000);
        for (const std::string& line : session.runtime.logWithout({Label1, Label10})) {
            report += line + "\n";
        }
        return report;
    });

    EXPECT_EQ(seen,
              "Text1 0\n"
              "Timer2 off\nTimer3 off\nTimer4 off\nLabel11 disabled\n"
              "message 打字 [48] 最高分未能保存：cannot read " +
                  record.string() +
                  ": Permission denied -> OK\n"
                  "message 打字 [4] 时间到,是否继续? -> No\nend\n");
    EXPECT_EQ(bytesOf(record), kStored);
}

// A folder the player may not write, as a read-only home or a record left in
// a shared folder by another: the lock file cannot be made, the save says so
// at once rather than waiting, and the record stays.
TEST(ReadOnlyFolder, SaveIsToldAtTheLockFile) {
    TempFolder folder;
    const fs::path record = folder / "game.dat";
    putBytes(record, kStored);
    fs::permissions(folder.path(), fs::perms::owner_read | fs::perms::owner_exec);

    const std::string seen = asAnotherUser(folder.path(), [&] {
        const auto failure = record::saveRecordIfBetter(record, 1000, "Ann");
        return failure ? record::describe(*failure) : std::string("saved");
    });
    fs::permissions(folder.path(), fs::perms::owner_all);

    EXPECT_EQ(seen, "cannot open " + (folder / "game.dat.lock").string() + ": Permission denied");
    EXPECT_EQ(bytesOf(record), kStored);
}

// A record that opens but whose bytes cannot be read back (an I/O error) is
// no empty or damaged record: it too is passed over at the start and kept at
// the end, and the reason names the error.
TEST(UnreadableRecord, ReadErrorKeepsTheRecordAndTellsWhy) {
    TempFolder folder;
    const fs::path record = folder / "game.dat";
    putBytes(record, kStored);

    std::optional<record::StoredRecord> atStart;
    std::optional<record::SaveFailure> failure;
    {
        ReadError failing(record);
        atStart = record::readRecord(record);
        failure = record::saveRecordIfBetter(record, 1000, "Ann");
    }

    EXPECT_EQ(atStart, std::nullopt);
    EXPECT_EQ(failure, (record::SaveFailure{record::SaveStep::kReadRecord, record,
                                            std::error_code(EIO, std::generic_category())}));
    EXPECT_EQ(bytesOf(record), kStored);
}

}  // namespace
}  // namespace wubrik::testing
