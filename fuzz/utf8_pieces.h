#pragma once
// UTF-8 as the Unicode standard cuts it, written apart from the converters so
// that the fuzzers check them against something they do not share.

#include <string_view>
#include <vector>

namespace wubrik::fuzz {

// Each well-formed character is one piece, and so is each maximal ill-formed
// piece: the longest start of a well-formed character, or a single byte.
std::vector<std::string_view> utf8Pieces(std::string_view text);

bool isWellFormedUtf8Character(std::string_view piece);

bool isValidUtf8(std::string_view text);

}  // namespace wubrik::fuzz
