#include <gtest/gtest.h>

#include <string>

#include "record/codepage936.h"
#include "record/record_line.h"

namespace wubrik::testing {
namespace {

// Unicode's tag characters, U+E0000 to U+E007F, are invisible; a flag emoji
// is made of them. glibc's converter dropped them without a trace, so a name
// came out shorter instead of with a '?' for each, as every other character
// code page 936 lacks does, and as on Windows.
const std::string kTagSpace = "\xF3\xA0\x80\xA0";         // U+E0020
const std::string kCancelTag = "\xF3\xA0\x81\xBF";        // U+E007F
const std::string kWavingBlackFlag = "\xF0\x9F\x8F\xB4";  // U+1F3F4

struct Finding {
    const char* name;
    std::string utf8;
    std::string cp936;
};

// Inputs the fuzzers found breaking a property, with what they must give.
const Finding kFindings[] = {
    // codepage936_fuzzer's: four pieces, which gave only three '?'.
    {"fuzzer's input", "\xFF\xE5\xBC\xF3" + kTagSpace, "????"},
    {"tag between letters", "a" + kTagSpace + "b", "a?b"},
    {"flag of England",
     kWavingBlackFlag + "\xF3\xA0\x81\xA7\xF3\xA0\x81\xA2\xF3\xA0\x81\xA5" +
         "\xF3\xA0\x81\xAE\xF3\xA0\x81\xA7" + kCancelTag,
     "???????"},
};

TEST(FuzzFindings, TagCharactersCostAMarkEachLikeAnyMissingCharacter) {
    for (const Finding& f : kFindings) {
        SCOPED_TRACE(f.name);
        EXPECT_EQ(record::utf8ToCp936(f.utf8), f.cp936);
        EXPECT_EQ(record::formatRecordLine(1, f.utf8), "1,\"" + f.cp936 + "\"\r\n");
    }
}

}  // namespace
}  // namespace wubrik::testing
