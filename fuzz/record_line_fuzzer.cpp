// game.dat's line: whatever a hand edit or damage leaves in the file, reading
// it never crashes, and a record read and written again reads back the same,
// but for the characters code page 936 lacks. Any name the game holds is
// written as one line whose name reads back in full.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "fuzz/fuzz_check.h"
#include "fuzz/utf8_pieces.h"
#include "record/codepage936.h"
#include "record/record_line.h"

namespace wubrik::fuzz {
namespace {

using record::cp936ToUtf8;
using record::formatRecordLine;
using record::parseRecordLine;
using record::StoredRecord;
using record::utf8ToCp936;

// Longer names meet the writer's cut, which has tests of its own; libFuzzer's
// inputs stay well below this.
constexpr std::size_t kLongestUncutName = record::kMaxRecordLineBytes / 8;

// What a name without line breaks becomes on its way out to the file and back:
// each character itself, or '?' where code page 936 lacks it or it is broken.
// ASCII is taken as itself unconverted, as converting one piece at a time is
// slow; the comparison with the whole name converted checks it.
std::string throughTheFile(std::string_view utf8) {
    std::string back;
    for (std::string_view piece : utf8Pieces(utf8)) {
        if (static_cast<unsigned char>(piece.front()) < 0x80) {
            back += piece;
            continue;
        }
        const std::string one = cp936ToUtf8(utf8ToCp936(piece));
        require(one == piece || one == "?", "a character comes back as itself or as '?'");
        require(isWellFormedUtf8Character(piece) || one == "?",
                "a broken character comes back as '?'");
        back += one;
    }
    return back;
}

std::string withLineBreaksAsSpaces(std::string_view text) {
    std::string oneLine(text);
    for (char& c : oneLine) {
        if (c == '\r' || c == '\n') c = ' ';
    }
    return oneLine;
}

void checkWrittenLine(std::string_view line, std::int16_t score) {
    require(line.starts_with(std::to_string(score) + ",\""), "the line starts with score,\"");
    require(line.ends_with("\"\r\n"), "the line ends with \" CR LF");
    require(line.find_first_of("\r\n") == line.size() - 2, "the record is one line");
    require(line.size() <= record::kMaxRecordLineBytes, "the reader takes the whole line in");
}

void checkReadRecordRewrites(std::string_view bytes) {
    const std::optional<StoredRecord> read = parseRecordLine(bytes);
    if (!read) return;
    const std::string name = read->player.value_or("");
    require(isValidUtf8(name), "a name read is valid UTF-8");
    if (name.size() > kLongestUncutName) return;

    const std::string line = formatRecordLine(read->score, name);
    checkWrittenLine(line, read->score);
    const std::optional<StoredRecord> reread = parseRecordLine(line);
    require(reread && reread->score == read->score, "the score survives a rewrite");
    require(reread->player == throughTheFile(name), "the name survives a rewrite");
    require(parseRecordLine(formatRecordLine(reread->score, *reread->player)) == reread,
            "a second rewrite changes nothing");
}

// The first two bytes are the score, the rest the name, UTF-8 or not.
void checkAnyRecordWrites(std::string_view bytes) {
    if (bytes.size() < 2) return;
    const auto score = static_cast<std::int16_t>(static_cast<std::uint16_t>(
        static_cast<unsigned char>(bytes[0]) | static_cast<unsigned char>(bytes[1]) << 8));
    const std::string_view name = bytes.substr(2);
    if (name.size() > kLongestUncutName) return;

    const std::string line = formatRecordLine(score, name);
    checkWrittenLine(line, score);
    const std::optional<StoredRecord> back = parseRecordLine(line);
    require(back && back->score == score, "a written score reads back");
    require(back->player == throughTheFile(withLineBreaksAsSpaces(name)),
            "a written name reads back, line breaks as spaces");
}

}  // namespace
}  // namespace wubrik::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    wubrik::fuzz::checkReadRecordRewrites(bytes);
    wubrik::fuzz::checkAnyRecordWrites(bytes);
    return 0;
}
