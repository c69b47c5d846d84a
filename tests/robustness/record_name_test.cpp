#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "record/record_file.h"
#include "record/record_line.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temp_folder.h"

namespace wubrik::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;
using record::kMaxRecordLineBytes;

const std::string kZhang = "\xE5\xBC\xA0";  // 张, two bytes in code page 936

std::string repeated(std::string_view text, std::size_t times) {
    std::string out;
    for (std::size_t i = 0; i < times; ++i) out += text;
    return out;
}

struct NameCase {
    const char* name;
    std::int16_t score;
    std::string written;
    std::string readBack;
};

// The bytes of the line around the name: the score, comma and quote before
// it, the closing quote and CR LF after it.
std::size_t framing(std::int16_t score) {
    return std::to_string(score).size() + 2 + 3;
}

// Names that cannot come back as they went out, and what comes back instead:
// a line break is a space, a character code page 936 lacks or broken UTF-8 is
// a '?', and a name too long for the reader's 64 KiB is cut by the writer
// where a character ends, so that what is on disk is read back whole.
const NameCase kNameCases[] = {
    {"line breaks", 1, "a\r\nb\nc\r", "a  b c "},
    {"nul kept", 1, "a\0b"s, "a\0b"s},
    {"emoji", 1, "\xF0\x9F\x98\x80 Ann", "? Ann"},
    {"replacement character", 1, "\xEF\xBF\xBD", "?"},
    {"broken utf-8", 1, "Ann\xC3", "Ann?"},
    {"100,000 letters", 250, std::string(100'000, 'n'),
     std::string(kMaxRecordLineBytes - framing(250), 'n')},
    // The line is then exactly the cap: the reader's edge.
    {"100,000 letters, longest score", -32768, std::string(100'000, 'n'),
     std::string(kMaxRecordLineBytes - framing(-32768), 'n')},
    // An odd room for two-byte characters: the cut drops the half that would
    // not fit rather than splitting it.
    {"50,000 chinese", 25, repeated(kZhang, 50'000),
     repeated(kZhang, (kMaxRecordLineBytes - framing(25)) / 2)},
    // The same room, the characters one byte later: they fit exactly.
    {"a letter, then 50,000 chinese", 25, "a" + repeated(kZhang, 50'000),
     "a" + repeated(kZhang, (kMaxRecordLineBytes - framing(25) - 1) / 2)},
};

TEST(RecordName, WhatComesBackThroughTheFile) {
    for (const NameCase& c : kNameCases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        const fs::path file = folder / record::kRecordFileName;
        ASSERT_EQ(record::saveRecordIfBetter(file, c.score, c.written), std::nullopt);
        const std::string bytes = bytesOf(file);
        EXPECT_LE(bytes.size(), kMaxRecordLineBytes);
        EXPECT_TRUE(bytes.ends_with("\"\r\n"));

        const std::optional<record::StoredRecord> back = record::readRecord(file);

        ASSERT_TRUE(back.has_value());
        EXPECT_EQ(back->score, c.score);
        ASSERT_TRUE(back->player.has_value());
        // Not EXPECT_EQ: a failure would print 100,000 characters twice.
        EXPECT_TRUE(*back->player == c.readBack)
            << back->player->size() << " bytes back, " << c.readBack.size() << " expected";
        // Saved again, as a restart and a better score would, it stays the same.
        const fs::path again = folder / "again.dat";
        ASSERT_EQ(record::saveRecordIfBetter(again, c.score, *back->player), std::nullopt);
        EXPECT_TRUE(bytesOf(again) == bytes);
    }
}

}  // namespace
}  // namespace wubrik::testing
