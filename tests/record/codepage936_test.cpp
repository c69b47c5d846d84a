#include "record/codepage936.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <ostream>
#include <string>

namespace wubrik::record {
namespace {

using namespace std::string_literals;

const std::string kZhangSanUtf8 = "\xE5\xBC\xA0\xE4\xB8\x89";  // 张三
const std::string kZhangSanCp936 = "\xD5\xC5\xC8\xFD";
const std::string kReplacement = "\xEF\xBF\xBD";       // U+FFFD
const std::string kGrinningFace = "\xF0\x9F\x98\x80";  // U+1F600, not in code page 936
// Windows reads every pair code page 936 leaves unassigned as a private-use
// character, A2E3 as U+E76C; iconv has nothing for them. Either way the pair is
// one character and what follows it survives.
#ifdef _WIN32
const std::string kUnassignedPairUtf8 = "\xEE\x9D\xAC";
#else
const std::string kUnassignedPairUtf8 = kReplacement;
#endif

struct Conversion {
    const char* name;
    std::string input;
    std::string expected;
};

void PrintTo(const Conversion& conversion, std::ostream* out) {
    *out << conversion.name;
}

std::string caseName(const ::testing::TestParamInfo<Conversion>& info) {
    return info.param.name;
}

class Utf8ToCp936 : public ::testing::TestWithParam<Conversion> {};

// Writing a name: what code page 936 holds converts, and each character it
// lacks or each broken UTF-8 sequence costs one '?' and nothing around it.
TEST_P(Utf8ToCp936, ConvertsOrMarksEachMissingCharacter) {
    EXPECT_EQ(utf8ToCp936(GetParam().input), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, Utf8ToCp936,
    ::testing::Values(Conversion{"Empty", "", ""}, Conversion{"Ascii", "Ann", "Ann"},
                      Conversion{"Chinese", kZhangSanUtf8, kZhangSanCp936},
                      // Code page 936's one single byte above ASCII.
                      Conversion{"EuroSign", "\xE2\x82\xAC", "\x80"},
                      Conversion{"NulKept", "a\0b"s, "a\0b"s},
                      Conversion{"EmojiBecomesQuestionMark", "a" + kGrinningFace + "b", "a?b"},
                      Conversion{"EmojiBesideChinese", kGrinningFace + kZhangSanUtf8,
                                 "?" + kZhangSanCp936},
                      Conversion{"StrayByte",
                                 "a\xFF"
                                 "b",
                                 "a?b"},
                      Conversion{"TruncatedCharacterAtEndIsOneMark", "a\xE5\xBC", "a?"},
                      Conversion{"TruncatedCharacterBeforeAsciiKeepsAscii",
                                 "\xE5\xBC"
                                 "b",
                                 "?b"},
                      Conversion{"EncodedSurrogateIsInvalid", "\xED\xA0\x80", "???"},
                      Conversion{"OverlongSlashIsInvalid", "\xC0\xAF", "??"},
                      // Where each sequence of each length begins and ends: a
                      // character one '?', a broken one '?' per lost byte.
                      Conversion{"TwoBytesThenAStrayByte", "\xC2\xB7\xB7", "\xA1\xA4?"},
                      Conversion{"OverlongTwoBytes", "\xC1\xBF", "??"},
                      Conversion{"LastTwoByteCharacter", "\xDF\xBF", "?"},
                      Conversion{"FirstThreeByteCharacter", "\xE0\xA0\x80", "?"},
                      Conversion{"OverlongThreeBytes", "\xE0\x9F\xBF", "???"},
                      Conversion{"ThreeBytesThenAStrayByte", "\xE1\x80\x80\x80", "??"},
                      Conversion{"LastBeforeTheSurrogates", "\xED\x9F\xBF", "?"},
                      Conversion{"FourBytesThenAStrayByte", "\xF0\x90\x80\x80\x80", "??"},
                      Conversion{"OverlongFourBytes", "\xF0\x8F\xBF\xBF", "????"},
                      Conversion{"FourBytesPastF0", "\xF1\x80\x80\x80", "?"},
                      Conversion{"LastCharacterOfUnicode", "\xF4\x8F\xBF\xBF", "?"},
                      Conversion{"PastTheLastCharacter", "\xF4\x90\x80\x80", "????"},
                      Conversion{"F5BeginsNothing", "\xF5\x80\x80\x80", "????"},
                      Conversion{"7FIsNoContinuation", "\xC2\x7F", "?\x7F"},
                      Conversion{"C0IsNoContinuation", "\xC2\xC0", "??"},
                      Conversion{"7FIsNoLaterContinuation", "\xE1\x80\x7F", "?\x7F"},
                      Conversion{"C0IsNoLaterContinuation", "\xE1\x80\xC0", "??"}),
    caseName);

class Cp936ToUtf8 : public ::testing::TestWithParam<Conversion> {};

// Reading a name: a hand-edited or damaged file may hold any bytes; each bad
// one becomes U+FFFD without taking its good neighbours with it.
TEST_P(Cp936ToUtf8, ConvertsOrReplacesEachBadCharacter) {
    EXPECT_EQ(cp936ToUtf8(GetParam().input), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, Cp936ToUtf8,
    ::testing::Values(
        Conversion{"Empty", "", ""}, Conversion{"Ascii", "Ann", "Ann"},
        Conversion{"Chinese", kZhangSanCp936, kZhangSanUtf8},
        Conversion{"NulKept", "a\0b"s, "a\0b"s},
        Conversion{"InvalidByteFF",
                   "a\xFF"
                   "b",
                   "a" + kReplacement + "b"},
        Conversion{"LoneLeadByteAtEnd", "a\x81", "a" + kReplacement},
        Conversion{"LeadByteBeforeAsciiKeepsAscii",
                   "\x81"
                   "0",
                   kReplacement + "0"},
        Conversion{"UnassignedPairIsOneCharacter",
                   "\xA2\xE3"
                   "A",
                   kUnassignedPairUtf8 + "A"},
        Conversion{"BadBytesBetweenChinese", kZhangSanCp936 + "\xFF" + kZhangSanCp936,
                   kZhangSanUtf8 + kReplacement + kZhangSanUtf8},
        // Where lead and trail bytes begin and end, each pair
        // read beside a bad byte, one character at a time.
        Conversion{"LowestLeadAndTrail", "\x81\x40\xFF", "\xE4\xB8\x82" + kReplacement},
        Conversion{"HighestLeadByte", "\xFE\x40\xFF", "\xEF\xA8\x8C" + kReplacement},
        Conversion{"TrailBelowTheGap", "\x81\x7E\xFF", "\xE4\xBA\x8A" + kReplacement},
        Conversion{"TrailAboveTheGap", "\x81\x80\xFF", "\xE4\xBA\x90" + kReplacement},
        Conversion{"HighestTrailByte", "\x81\xFE\xFF", "\xE4\xBE\xA2" + kReplacement},
        Conversion{"BelowTheTrailBytes", "\x81\x3F\xFF", kReplacement + "?" + kReplacement},
        Conversion{"7FIsNoTrailByte", "\x81\x7F\xFF", kReplacement + "\x7F" + kReplacement},
        Conversion{"FFIsNoTrailByte", "\x81\xFF", kReplacement + kReplacement},
        Conversion{"80IsNoLeadByte", "\x80\x81\x40\xFF",
                   "\xE2\x82\xAC\xE4\xB8\x82" + kReplacement}),
    caseName);

struct Cut {
    const char* name;
    std::string bytes;
    std::size_t wholeLength;
};

void PrintTo(const Cut& cut, std::ostream* out) {
    *out << cut.name;
}

class WholeCp936CharsLength : public ::testing::TestWithParam<Cut> {};

// A capped read must drop only a lead byte cut off from its trail, which a
// scan from the end cannot tell apart from a trail byte.
TEST_P(WholeCp936CharsLength, DropsOnlyALeadByteLeftAtTheEnd) {
    EXPECT_EQ(wholeCp936CharsLength(GetParam().bytes), GetParam().wholeLength);
}

// Each conversion reads only the bytes it is given, though the memory beyond
// them may hold what looks like the rest of a character.
TEST(Cp936Conversion, ReadsNothingPastTheEndOfItsText) {
    const std::string utf8 = "a\xE5\xBC\xA0";  // 张, cut before its last byte
    EXPECT_EQ(utf8ToCp936(std::string_view(utf8).substr(0, 3)), "a?");
    const std::string cp936 = "a\xD5\xC5";  // 张, cut before its trail byte
    EXPECT_EQ(cp936ToUtf8(std::string_view(cp936).substr(0, 2)), "a" + kReplacement);
    EXPECT_EQ(wholeCp936CharsLength(std::string_view(cp936).substr(0, 2)), 1u);
}

INSTANTIATE_TEST_SUITE_P(Table, WholeCp936CharsLength,
                         ::testing::Values(Cut{"Empty", "", 0}, Cut{"Ascii", "ab", 2},
                                           Cut{"WholePair", "\xD5\xC5", 2},
                                           Cut{"PairThenLeadByte", "\xD5\xC5\xC8", 2},
                                           Cut{"AsciiThenLeadByte", "ab\xD5", 2},
                                           // C5 here is the trail of D5, not a lead.
                                           Cut{"TrailByteThatLooksLikeALead", "a\xD5\xC5", 3},
                                           Cut{"InvalidByteStandsAlone", "a\xFF", 2}),
                         [](const ::testing::TestParamInfo<Cut>& info) { return info.param.name; });

}  // namespace
}  // namespace wubrik::record
