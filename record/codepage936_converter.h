#pragma once
// Inside the code page 936 conversion. codepage936.cpp holds the part every
// platform shares: where a character ends, and the fallback character by
// character. Each platform's half converts a text whole through the
// platform's own converter: iconv (codepage936_iconv.cpp) or Windows' code
// page tables (codepage936_win.cpp).

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace wubrik::record::detail {

enum class Direction { kUtf8ToCp936, kCp936ToUtf8 };

// Converts a text in one direction as a whole, or gives nothing.
class WholeConverter {
public:
    virtual ~WholeConverter() = default;
    virtual std::optional<std::string> convert(std::string_view text) const = 0;
};

// Converts text whole when it can; else character by character so that one
// character without a counterpart costs only itself.
std::string convertWithReplacement(Direction direction, std::string_view text,
                                   const WholeConverter& converter);

// Each platform's half: convertWithReplacement through that platform's converter.
std::string convertCp936(Direction direction, std::string_view text);

}  // namespace wubrik::record::detail
