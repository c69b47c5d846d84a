#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/robustness/another_user.h"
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

}  // namespace
}  // namespace wubrik::testing
