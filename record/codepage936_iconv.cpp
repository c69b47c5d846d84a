// Code page 936 through iconv, where the C library has it.

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <string>
#include <string_view>

#include "record/codepage936_converter.h"

namespace wubrik::record::detail {
namespace {

bool isAscii(std::string_view text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

const iconv_t kNoConverter = reinterpret_cast<iconv_t>(-1);
constexpr std::size_t kIconvFailed = static_cast<std::size_t>(-1);
// The longest a character grows between the two: one CP936 byte, 0x80, is the
// euro sign, three bytes of UTF-8.
constexpr std::size_t kMaxGrowth = 3;

iconv_t openCp936Converter(Direction direction) {
    // glibc knows the code page by both names; other C libraries may know one.
    for (const char* name : {"CP936", "GBK"}) {
        const iconv_t handle = direction == Direction::kUtf8ToCp936 ? iconv_open(name, "UTF-8")
                                                                    : iconv_open("UTF-8", name);
        if (handle != kNoConverter) return handle;
    }
    return kNoConverter;
}

// glibc's iconv drops Unicode's tag characters, U+E0000 to U+E007F, without a
// trace where it fails on every other character code page 936 lacks. Their
// UTF-8 starts with one of these; refusing them lets each cost a '?', as on
// Windows.
bool holdsTagCharacter(std::string_view utf8) {
    return utf8.find("\xF3\xA0\x80") != std::string_view::npos ||
           utf8.find("\xF3\xA0\x81") != std::string_view::npos;
}

// Converts a text as a whole or not at all. Without a code page 936 converter
// on the system only ASCII, the same bytes in both, gets through.
class Converter final : public WholeConverter {
public:
    explicit Converter(Direction direction)
        : handle_(openCp936Converter(direction)), fromUtf8_(direction == Direction::kUtf8ToCp936) {}
    ~Converter() {
        if (handle_ != kNoConverter) iconv_close(handle_);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    std::optional<std::string> convert(std::string_view text) const override {
        if (fromUtf8_ && holdsTagCharacter(text)) return std::nullopt;
        if (handle_ == kNoConverter) {
            return isAscii(text) ? std::optional<std::string>(text) : std::nullopt;
        }
        iconv(handle_, nullptr, nullptr, nullptr, nullptr);
        // iconv's signature predates const; it only reads the input.
        char* in = const_cast<char*>(text.data());
        std::size_t inLeft = text.size();
        std::string out(text.size() * kMaxGrowth + 1, '\0');
        std::size_t written = 0;
        for (;;) {
            char* outAt = out.data() + written;
            std::size_t outLeft = out.size() - written;
            const std::size_t result = iconv(handle_, &in, &inLeft, &outAt, &outLeft);
            written = out.size() - outLeft;
            if (result != kIconvFailed) break;
            if (errno != E2BIG) return std::nullopt;
            out.resize(out.size() * 2);
        }
        out.resize(written);
        return out;
    }

private:
    iconv_t handle_;
    bool fromUtf8_;
};

}  // namespace

std::string convertCp936(Direction direction, std::string_view text) {
    const Converter converter(direction);
    return convertWithReplacement(direction, text, converter);
}

}  // namespace wubrik::record::detail
