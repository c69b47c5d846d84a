/*
 * Checks the text form of a record in both directions: `parseRecordLine` turns stored code page
 * 936 bytes into a score and an optional UTF-8 name, and `formatRecordLine` turns a score and a
 * UTF-8 name into bytes. Three tables drive it, one for reading, one for writing and one that
 * feeds the writer's output straight to the reader. The reading table is the largest because the
 * reader accepts far more than the writer produces. A result without a value means a damaged line,
 * which is different from a good score whose name is missing.
 */
#include "record/record_line.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>

#include "tests/record/print_record.h"

namespace wubrik::record {
namespace {

using namespace std::string_literals;

// The same two characters in both encodings: three bytes each in UTF-8, two each in code page 936.
// Byte escapes keep the expected values independent of the encoding the compiler assumes for this
// source.
const std::string kZhangSanUtf8 = "\xE5\xBC\xA0\xE4\xB8\x89";  // 张三
const std::string kZhangSanCp936 = "\xD5\xC5\xC8\xFD";
// Stands for a byte the reader cannot decode. The writer's substitute in the other direction is a
// plain question mark.
const std::string kReplacement = "\xEF\xBF\xBD";  // U+FFFD

// An empty `player` still makes a name that is present, so `withName(0, "")` and `withoutName(0)`
// are different expectations.
StoredRecord withName(std::int16_t score, std::string player) {
    return {score, std::move(player)};
}
StoredRecord withoutName(std::int16_t score) {
    return {score, std::nullopt};
}
// Typed as the parser's result so that the tables can name the outcome; no score can be read from
// such a line.
const std::optional<StoredRecord> kDamaged = std::nullopt;

// One line to read and the result it must give. `name` becomes the end of the test's name, so it
// must be unique within its table and hold only letters, digits or underscores.
struct ParseCase {
    const char* name;
    // A `std::string` and not a C string, because some cases hold NUL bytes, which count as part
    // of the line.
    std::string line;
    std::optional<StoredRecord> expected;
};

// GoogleTest finds this through the type's namespace and shows the case's name in place of a dump
// of the struct.
void PrintTo(const ParseCase& parseCase, std::ostream* out) {
    *out << parseCase.name;
}

class ParseRecordLine : public ::testing::TestWithParam<ParseCase> {};

// The reading rules, one line at a time: what the writer writes, what a hand
// edit may leave, and what must count as damaged so the caller keeps its own.
TEST_P(ParseRecordLine, ReadsScoreAndName) {
    EXPECT_EQ(parseRecordLine(GetParam().line), GetParam().expected);
}

// The first comma ends the score, and the name runs from the quote after it to the last quote on
// the line. So in `1,"""` the outer quotes delimit and the middle one is the name, with no
// escaping needed.
INSTANTIATE_TEST_SUITE_P(
    WrittenForm, ParseRecordLine,
    ::testing::Values(
        ParseCase{"Plain", "250,\"Ann\"\r\n", withName(250, "Ann")},
        ParseCase{"EmptyName", "0,\"\"\r\n", withName(0, "")},
        ParseCase{"Negative", "-5,\"Bo\"\r\n", withName(-5, "Bo")},
        ParseCase{"Highest", "32767,\"A\"\r\n", withName(32767, "A")},
        ParseCase{"Lowest", "-32768,\"A\"\r\n", withName(-32768, "A")},
        ParseCase{"Chinese", "7,\"" + kZhangSanCp936 + "\"\r\n", withName(7, kZhangSanUtf8)},
        ParseCase{"CommaInName", "1,\"a,b\"\r\n", withName(1, "a,b")},
        ParseCase{"QuotesInName", "250,\"say \"hi\"\"\r\n", withName(250, "say \"hi\"")},
        ParseCase{"OnlyAQuoteAsName", "1,\"\"\"\r\n", withName(1, "\"")},
        ParseCase{"BlanksInsideQuotesKept", "1,\"  A  \"\r\n", withName(1, "  A  ")}),
    [](const auto& info) { return std::string(info.param.name); });

// A CR or an LF alone ends the line. An empty first line is damaged: the reader does not go on to
// look for a score further down.
INSTANTIATE_TEST_SUITE_P(
    LineEnds, ParseRecordLine,
    ::testing::Values(ParseCase{"LfOnly", "250,\"Ann\"\n", withName(250, "Ann")},
                      ParseCase{"NoLineEnd", "250,\"Ann\"", withName(250, "Ann")},
                      ParseCase{"LoneCr", "250,\"Ann\"\rjunk", withName(250, "Ann")},
                      ParseCase{"OnlyFirstLineCounts", "1,\"A\"\r\n2,\"B\"\r\n", withName(1, "A")},
                      // The last quote is looked for on the first line only.
                      ParseCase{"QuoteOnNextLineIgnored", "1,\"A\r\n\"", withName(1, "A")},
                      ParseCase{"EmptyLineFirst", "\r\n250,\"Ann\"\r\n", kDamaged}),
    [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(
    TolerantScore, ParseRecordLine,
    ::testing::Values(ParseCase{"PlusSign", "+5,\"A\"", withName(5, "A")},
                      ParseCase{"Blanks", " \t250 ,\"A\"", withName(250, "A")},
                      ParseCase{"LeadingZeros", "007,\"A\"", withName(7, "A")},
                      ParseCase{"MinusZero", "-0,\"A\"", withName(0, "A")},
                      ParseCase{"ZeroFraction", "250.0,\"A\"", withName(250, "A")},
                      ParseCase{"FractionRoundsDown", "250.49,\"A\"", withName(250, "A")},
                      ParseCase{"FractionRoundsUp", "250.51,\"A\"", withName(251, "A")},
                      ParseCase{"HalfToEvenDown", "250.5,\"A\"", withName(250, "A")},
                      ParseCase{"HalfToEvenUp", "251.5,\"A\"", withName(252, "A")},
                      ParseCase{"JustOverHalf", "250.5000001,\"A\"", withName(251, "A")},
                      ParseCase{"NoWholeDigits", ".7,\"A\"", withName(1, "A")},
                      ParseCase{"NoFractionDigits", "3.,\"A\"", withName(3, "A")},
                      ParseCase{"LowestMinusHalfStaysEven", "-32768.5,\"A\"",
                                withName(-32768, "A")}),
    [](const auto& info) { return std::string(info.param.name); });

// The range applies to the rounded score: 32767.5 goes to the even 32768, one too many for 16
// bits. 4294967546 is 2^32 + 250, so 32-bit wrapping would pass it off as 250. `NulInScore` needs
// the `s` suffix: a plain literal would stop at the NUL and leave `25`, which is a good line
// without a name.
INSTANTIATE_TEST_SUITE_P(
    DamagedScore, ParseRecordLine,
    ::testing::Values(ParseCase{"OnePastHighest", "32768,\"A\"", kDamaged},
                      ParseCase{"OneBelowLowest", "-32769,\"A\"", kDamaged},
                      ParseCase{"RoundsPastHighest", "32767.5,\"A\"", kDamaged},
                      // Would wrap to a small number if the digits were summed unchecked.
                      ParseCase{"ManyDigits", "4294967546,\"A\"", kDamaged},
                      ParseCase{"HundredsOfDigits", std::string(300, '9') + ",\"A\"", kDamaged},
                      ParseCase{"Empty", "", kDamaged}, ParseCase{"NoScore", ",\"Ann\"", kDamaged},
                      ParseCase{"Blanks", "  ,\"Ann\"", kDamaged},
                      ParseCase{"TrailingLetter", "25x,\"A\"", kDamaged},
                      ParseCase{"SignOnly", "-,\"A\"", kDamaged},
                      ParseCase{"PointOnly", ".,\"A\"", kDamaged},
                      ParseCase{"BlankInsideDigits", "2 5,\"A\"", kDamaged},
                      ParseCase{"BlankAfterSign", "- 5,\"A\"", kDamaged},
                      ParseCase{"TwoSigns", "+-5,\"A\"", kDamaged},
                      ParseCase{"Exponent", "1e3,\"A\"", kDamaged},
                      ParseCase{"Hexadecimal", "0x10,\"A\"", kDamaged},
                      ParseCase{"QuotedScore", "\"250\",\"A\"", kDamaged},
                      ParseCase{"NulInScore", "25\0,\"A\""s, kDamaged},
                      ParseCase{"NulOnly", "\0\0\0\0"s, kDamaged},
                      ParseCase{"InvalidCp936Bytes", "\xFF\x81", kDamaged}),
    [](const auto& info) { return std::string(info.param.name); });

// Nothing but blanks after the comma means no name, while a lone opening quote means an empty one.
// Blanks around an unquoted name are dropped, but after an opening quote they are kept even when
// no quote closes it. The literal with `\xFF` is split because the `b` after it would otherwise be
// read as another hex digit of the escape.
INSTANTIATE_TEST_SUITE_P(
    TolerantName, ParseRecordLine,
    ::testing::Values(
        ParseCase{"ScoreOnly", "250\r\n", withoutName(250)},
        ParseCase{"NothingAfterComma", "250,\r\n", withoutName(250)},
        ParseCase{"BlanksAfterComma", "250,  \t\r\n", withoutName(250)},
        ParseCase{"Unquoted", "250, Ann \r\n", withName(250, "Ann")},
        ParseCase{"UnquotedKeepsCommasAndQuotes", "250,x\"y\",z", withName(250, "x\"y\",z")},
        ParseCase{"BlanksBeforeQuote", "250,  \"Ann\"", withName(250, "Ann")},
        ParseCase{"NoClosingQuoteTakesRest", "250,\"Ann \r\n", withName(250, "Ann ")},
        ParseCase{"OpeningQuoteOnly", "250,\"", withName(250, "")},
        ParseCase{"TextAfterClosingQuoteIgnored", "250,\"Ann\" extra", withName(250, "Ann")},
        // A reader that stopped at NUL would lose the rest of the name.
        ParseCase{"NulInName", "1,\"a\0b\"\r\n"s, withName(1, "a\0b"s)},
        ParseCase{"InvalidByteInName",
                  "1,\"a\xFF"
                  "b\"",
                  withName(1, "a" + kReplacement + "b")},
        // The lead byte must not swallow the closing quote.
        ParseCase{"LeadByteBeforeClosingQuote", "1,\"a\x81\"\r\n",
                  withName(1, "a" + kReplacement)}),
    [](const auto& info) { return std::string(info.param.name); });

// `player` is UTF-8 as the game holds it, `bytes` the code page 936 line expected from it.
struct FormatCase {
    const char* name;
    std::int16_t score;
    std::string player;
    std::string bytes;
};

void PrintTo(const FormatCase& formatCase, std::ostream* out) {
    *out << formatCase.name;
}

// A fixture of its own, since a parameterized fixture takes one parameter type.
class FormatRecordLine : public ::testing::TestWithParam<FormatCase> {};

// The exact bytes written: decimal score, the name unescaped in quotes, CR LF.
TEST_P(FormatRecordLine, WritesExactBytes) {
    EXPECT_EQ(formatRecordLine(GetParam().score, GetParam().player), GetParam().bytes);
}

// Each CR or LF in a name becomes one space, so `a\r\nb\r` gives two spaces after the `a` and one
// after the `b`. Left in place, a break would end the line early for the reader. The four bytes of
// the emoji become a single question mark. These replacements cannot be undone by reading, so such
// names do not belong in the round trip table.
INSTANTIATE_TEST_SUITE_P(
    Table, FormatRecordLine,
    ::testing::Values(FormatCase{"Plain", 250, "Ann", "250,\"Ann\"\r\n"},
                      FormatCase{"EmptyName", 0, "", "0,\"\"\r\n"},
                      FormatCase{"Negative", -5, "Bo", "-5,\"Bo\"\r\n"},
                      FormatCase{"Highest", 32767, "A", "32767,\"A\"\r\n"},
                      FormatCase{"Lowest", -32768, "A", "-32768,\"A\"\r\n"},
                      FormatCase{"Chinese", 1, kZhangSanUtf8, "1,\"\xD5\xC5\xC8\xFD\"\r\n"},
                      FormatCase{"QuotesNotEscaped", 250, "say \"hi\"", "250,\"say \"hi\"\"\r\n"},
                      FormatCase{"CommaNotEscaped", 1, "a,b", "1,\"a,b\"\r\n"},
                      FormatCase{"LfBecomesSpace", 1, "a\nb", "1,\"a b\"\r\n"},
                      FormatCase{"EachOfCrLfBecomesSpace", 1, "a\r\nb\r", "1,\"a  b \"\r\n"},
                      FormatCase{"EmojiBecomesQuestionMark", 1,
                                 "a\xF0\x9F\x98\x80"
                                 "b",
                                 "1,\"a?b\"\r\n"},
                      FormatCase{"InvalidUtf8BecomesQuestionMark", 1, "a\xFF", "1,\"a?\"\r\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// Has no expected value: `player` is both what is written and what must come back.
struct RoundTripCase {
    const char* name;
    std::int16_t score;
    std::string player;
};

void PrintTo(const RoundTripCase& roundTrip, std::ostream* out) {
    *out << roundTrip.name;
}

class RecordLineRoundTrip : public ::testing::TestWithParam<RoundTripCase> {};

// Every name code page 936 can hold and without a line break comes back as it
// went out, however many quotes, commas or blanks it holds.
TEST_P(RecordLineRoundTrip, ReadsBackWhatWasWritten) {
    const RoundTripCase& roundTrip = GetParam();
    // The writer and the reader could share a mistake and still agree here; the exact bytes in the
    // tables above guard against that. An empty name must come back as present and empty.
    EXPECT_EQ(parseRecordLine(formatRecordLine(roundTrip.score, roundTrip.player)),
              withName(roundTrip.score, roundTrip.player));
}

// `QuotesAndCommas` is written as `1,"",",""`, which reads back only if the score ends at the
// first comma and the name at the last quote.
INSTANTIATE_TEST_SUITE_P(Table, RecordLineRoundTrip,
                         ::testing::Values(RoundTripCase{"Plain", 250, "Ann"},
                                           RoundTripCase{"Empty", 0, ""},
                                           RoundTripCase{"Lowest", -32768, "x"},
                                           RoundTripCase{"Chinese", 32767, "\xE5\xBC\xA0 Ann"},
                                           RoundTripCase{"OnlyAQuote", 1, "\""},
                                           RoundTripCase{"QuoteFirstAndLast", 1, "\"a\""},
                                           RoundTripCase{"QuotesAndCommas", 1, "\",\",\""},
                                           RoundTripCase{"Blanks", 1, "  a b  "},
                                           RoundTripCase{"OnlyBlanks", 1, "   "}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace wubrik::record
