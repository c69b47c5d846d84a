// Code page 936 through Windows' own code page tables, by way of UTF-16.

#include <windows.h>

#include <climits>
#include <optional>
#include <string>
#include <string_view>

#include "host/wide_text/wide_text.h"
#include "record/codepage936_converter.h"

namespace wubrik::record::detail {
namespace {

constexpr UINT kCodePage936 = 936;

std::optional<std::wstring> toWide(UINT codePage, std::string_view text) {
    if (text.empty()) return std::wstring();
    if (text.size() > static_cast<std::size_t>(INT_MAX)) return std::nullopt;
    const int size = static_cast<int>(text.size());
    const int length =
        MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, text.data(), size, nullptr, 0);
    if (length <= 0) return std::nullopt;
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    if (MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, text.data(), size, wide.data(),
                            length) != length) {
        return std::nullopt;
    }
    return wide;
}

// Converts a text as a whole or not at all. Code page 936 must not silently
// swap in a look-alike: host::narrowText refuses what it cannot spell.
class Converter final : public WholeConverter {
public:
    explicit Converter(Direction direction)
        : from_(direction == Direction::kUtf8ToCp936 ? CP_UTF8 : kCodePage936),
          to_(direction == Direction::kUtf8ToCp936 ? kCodePage936 : CP_UTF8) {}

    std::optional<std::string> convert(std::string_view text) const override {
        const std::optional<std::wstring> wide = toWide(from_, text);
        if (!wide) return std::nullopt;
        return host::narrowText(*wide, to_);
    }

private:
    UINT from_;
    UINT to_;
};

}  // namespace

std::string convertCp936(Direction direction, std::string_view text) {
    const Converter converter(direction);
    return convertWithReplacement(direction, text, converter);
}

}  // namespace wubrik::record::detail
