#include "record/codepage936.h"

#include <algorithm>
#include <optional>
#include <utility>

#ifdef _WIN32
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <climits>
#else
#include <iconv.h>

#include <cerrno>
#endif

namespace wubrik::record {
namespace {

constexpr std::string_view kMissingInCp936 = "?";
constexpr std::string_view kReplacementUtf8 = "\xEF\xBF\xBD";  // U+FFFD

unsigned char byteAt(std::string_view text, std::size_t at) {
    return static_cast<unsigned char>(text[at]);
}

bool isCp936LeadByte(unsigned char byte) {
    return byte >= 0x81 && byte <= 0xFE;
}

bool isCp936TrailByte(unsigned char byte) {
    return (byte >= 0x40 && byte <= 0x7E) || (byte >= 0x80 && byte <= 0xFE);
}

// Length of the character at the start of text: a lead byte with a trail byte
// is one character even when unmapped, so that its trail is not misread as a
// lead; any other byte stands alone.
std::size_t cp936CharLength(std::string_view text) {
    if (text.size() >= 2 && isCp936LeadByte(byteAt(text, 0)) && isCp936TrailByte(byteAt(text, 1))) {
        return 2;
    }
    return 1;
}

// Length of the UTF-8 character at the start of text or, when ill-formed, of
// its longest well-formed beginning (at least one byte), so that one broken
// character costs one replacement rather than one per byte.
std::size_t utf8CharLength(std::string_view text) {
    const unsigned char lead = byteAt(text, 0);
    std::size_t length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;   // no overlong forms
        if (lead == 0xED) high = 0x9F;  // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;   // no overlong forms
        if (lead == 0xF4) high = 0x8F;  // nothing past U+10FFFF
    } else {
        return 1;
    }
    std::size_t at = 1;
    while (at < length && at < text.size()) {
        const unsigned char next = byteAt(text, at);
        if (next < low || next > high) break;
        low = 0x80;
        high = 0xBF;
        ++at;
    }
    return at;
}

enum class Direction { kUtf8ToCp936, kCp936ToUtf8 };

#ifdef _WIN32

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

std::optional<std::string> fromWide(UINT codePage, const std::wstring& wide) {
    if (wide.empty()) return std::string();
    if (wide.size() > static_cast<std::size_t>(INT_MAX)) return std::nullopt;
    const int size = static_cast<int>(wide.size());
    // UTF-8 takes no default character, and every wide text here came from
    // well-formed input. Code page 936 must not silently swap in a look-alike,
    // so best fit is off and a used default character means failure.
    const bool toUtf8 = codePage == CP_UTF8;
    const DWORD flags = toUtf8 ? 0 : WC_NO_BEST_FIT_CHARS;
    BOOL usedDefault = FALSE;
    BOOL* usedDefaultOut = toUtf8 ? nullptr : &usedDefault;
    const int length = WideCharToMultiByte(codePage, flags, wide.data(), size, nullptr, 0, nullptr,
                                           usedDefaultOut);
    if (length <= 0 || usedDefault) return std::nullopt;
    std::string bytes(static_cast<std::size_t>(length), '\0');
    if (WideCharToMultiByte(codePage, flags, wide.data(), size, bytes.data(), length, nullptr,
                            usedDefaultOut) != length ||
        usedDefault) {
        return std::nullopt;
    }
    return bytes;
}

// Converts a text as a whole or not at all.
class Converter {
public:
    explicit Converter(Direction direction)
        : from_(direction == Direction::kUtf8ToCp936 ? CP_UTF8 : kCodePage936),
          to_(direction == Direction::kUtf8ToCp936 ? kCodePage936 : CP_UTF8) {}

    std::optional<std::string> operator()(std::string_view text) const {
        const std::optional<std::wstring> wide = toWide(from_, text);
        if (!wide) return std::nullopt;
        return fromWide(to_, *wide);
    }

private:
    UINT from_;
    UINT to_;
};

#else

bool isAscii(std::string_view text) {
    return std::ranges::all_of(text, [](char c) { return static_cast<unsigned char>(c) < 0x80; });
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
class Converter {
public:
    explicit Converter(Direction direction)
        : handle_(openCp936Converter(direction)), fromUtf8_(direction == Direction::kUtf8ToCp936) {}
    ~Converter() {
        if (handle_ != kNoConverter) iconv_close(handle_);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    std::optional<std::string> operator()(std::string_view text) const {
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

#endif

// Converts text whole when it can; else character by character so that one
// character without a counterpart costs only itself.
std::string convertWithReplacement(Direction direction, std::string_view text,
                                   std::size_t (*charLength)(std::string_view),
                                   std::string_view replacement) {
    const Converter convert(direction);
    if (std::optional<std::string> whole = convert(text)) return *std::move(whole);
    std::string out;
    while (!text.empty()) {
        const std::size_t length = charLength(text);
        const std::optional<std::string> one = convert(text.substr(0, length));
        out += one ? std::string_view(*one) : replacement;
        text.remove_prefix(length);
    }
    return out;
}

}  // namespace

std::string utf8ToCp936(std::string_view utf8) {
    return convertWithReplacement(Direction::kUtf8ToCp936, utf8, utf8CharLength, kMissingInCp936);
}

std::string cp936ToUtf8(std::string_view cp936) {
    return convertWithReplacement(Direction::kCp936ToUtf8, cp936, cp936CharLength,
                                  kReplacementUtf8);
}

std::size_t wholeCp936CharsLength(std::string_view cp936) {
    std::size_t at = 0;
    while (at < cp936.size()) {
        if (at + 1 == cp936.size() && isCp936LeadByte(byteAt(cp936, at))) break;
        at += cp936CharLength(cp936.substr(at));
    }
    return at;
}

}  // namespace wubrik::record
