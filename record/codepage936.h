#pragma once
// Code page 936 (GBK) to and from UTF-8, through the platform's own converter.

#include <cstddef>
#include <string>
#include <string_view>

namespace wubrik::record {

// A character code page 936 lacks becomes '?'.
std::string utf8ToCp936(std::string_view utf8);

// Bytes that are not valid code page 936 become U+FFFD; never fails.
std::string cp936ToUtf8(std::string_view cp936);

// How much of cp936 to keep so that a cut does not split a two-byte character:
// everything but a lead byte left alone at the very end.
std::size_t wholeCp936CharsLength(std::string_view cp936);

}  // namespace wubrik::record
