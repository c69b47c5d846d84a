// The code page 936 converters: any bytes, read as a name from game.dat or
// taken as a name to write, convert without a crash; what is read is valid
// UTF-8, one character for each character or bad byte; what is written reads
// back without a single bad byte and writes again as the same bytes.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/fuzz_check.h"
#include "fuzz/utf8_pieces.h"
#include "record/codepage936.h"

namespace wubrik::fuzz {
namespace {

using record::cp936ToUtf8;
using record::utf8ToCp936;
using record::wholeCp936CharsLength;

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD

bool isCp936LeadByte(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte >= 0x81 && byte <= 0xFE;
}

void checkReading(std::string_view cp936) {
    const std::string utf8 = cp936ToUtf8(cp936);
    require(isValidUtf8(utf8), "what is read is valid UTF-8");
    const std::size_t characters = utf8Pieces(utf8).size();
    require(characters <= cp936.size() && 2 * characters >= cp936.size(),
            "one character for each byte or pair of bytes read");
}

void checkWriting(std::string_view utf8) {
    const std::string cp936 = utf8ToCp936(utf8);
    const std::string back = cp936ToUtf8(cp936);
    require(utf8Pieces(back).size() == utf8Pieces(utf8).size(),
            "one character written for each character or broken piece");
    require(back.find(kReplacement) == std::string::npos ||
                utf8.find(kReplacement) != std::string_view::npos,
            "what is written reads back without a bad byte");
    require(utf8ToCp936(back) == cp936, "what is read back writes again as the same bytes");
}

void checkCut(std::string_view cp936) {
    const std::size_t kept = wholeCp936CharsLength(cp936);
    require(kept == cp936.size() || (kept + 1 == cp936.size() && isCp936LeadByte(cp936.back())),
            "a cut drops at most a lead byte at the very end");
}

}  // namespace
}  // namespace wubrik::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    wubrik::fuzz::checkReading(bytes);
    wubrik::fuzz::checkWriting(bytes);
    wubrik::fuzz::checkCut(bytes);
    return 0;
}
