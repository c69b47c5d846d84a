#include <gtest/gtest.h>

#include <cstddef>
#include <string>

#include "tests/support/game_session.h"

namespace wubrik::testing {
namespace {

using namespace game::form1;
using namespace std::string_literals;

const std::string kReplacement = "\xEF\xBF\xBD";  // U+FFFD

// Bytes no editor would leave: every byte value, high ones first, over and over.
std::string binaryGarbage(std::size_t size) {
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(255 - i % 256);
    return bytes;
}

struct DamagedCase {
    const char* name;
    std::string stored;
    const char* highScore;  // Text1 at the start
    std::string holder;     // Text2 at the start
    bool replaced;          // by a one-hit timed game
};

// Whatever game.dat holds, the game starts, shows what can be read of it or
// the empty record, and a better score later replaces the file with a good one.
const DamagedCase kDamagedCases[] = {
    {"binary garbage", binaryGarbage(4096), "0", "", true},
    {"100 KiB of nul bytes", std::string(100 * 1024, '\0'), "0", "", true},
    {"a million digits", std::string(1'000'000, '9'), "0", "", true},
    {"record then a megabyte of garbage", "250,\"Ann\"\r\n" + binaryGarbage(1 << 20), "250", "Ann",
     false},
    {"invalid code page 936 in the name", "5,\"a\xFF\x81\"\r\n", "5",
     "a" + kReplacement + kReplacement, true},
    {"quotes and commas in the name", "5,\"a,\"b\",c\"\r\n", "5", "a,\"b\",c", true},
    {"nul in the name", "5,\"a\0b\"\r\n"s, "5", "a\0b"s, true},
};

TEST(DamagedRecord, GameStartsShowsWhatCanBeReadAndSavesOverIt) {
    for (const DamagedCase& c : kDamagedCases) {
        SCOPED_TRACE(c.name);
        GameSession session;
        session.writeFile("game.dat", c.stored);
        session.start("Cy");
        EXPECT_EQ(session.runtime.text(Text1), c.highScore);
        EXPECT_EQ(session.runtime.text(Text2), c.holder);

        session.setTimeLimit("1");
        session.runtime.type("q");
        session.hit();
        session.runtime.answerMessage(host::MessageAnswer::No);
        session.runtime.advance(60'000);
        ASSERT_TRUE(session.runtime.ended());
        const std::string after = session.readFile("game.dat");
        if (c.replaced) {
            EXPECT_EQ(after, "10,\"Cy\"\r\n");
        } else {
            EXPECT_TRUE(after == c.stored) << "the record was changed";
        }
    }
}

}  // namespace
}  // namespace wubrik::testing
