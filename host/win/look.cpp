/*
 * Translates the form description's colours and fonts into values GDI takes. A colour is a
 * variant: an RGB triple is packed as it is, a system colour is looked up when asked for, and
 * anything else gives no value. Both makeFont overloads share the character set lookup and hand
 * the new font to a FontHandle.
 */
#include "host/win/look.h"

#include <algorithm>
#include <string>
#include <variant>

#include "host/wide_text/utf16.h"

namespace wubrik::host::win {
namespace {

constexpr int kPointsPerInch = 72;

// A system colour without a case here falls through to the window text colour.
int systemColourIndex(host::SystemColour colour) {
    switch (colour) {
        case host::SystemColour::HighlightText:
            return COLOR_HIGHLIGHTTEXT;
        case host::SystemColour::CaptionText:
            return COLOR_CAPTIONTEXT;
        case host::SystemColour::Window:
            return COLOR_WINDOW;
    }
    return COLOR_WINDOWTEXT;
}

// The match is exact, case included; any other name, an empty one too, gives DEFAULT_CHARSET.
BYTE charsetCode(std::string_view charset) {
    if (charset == "GB2312") return GB2312_CHARSET;
    if (charset == "ANSI") return ANSI_CHARSET;
    return DEFAULT_CHARSET;
}

}  // namespace

std::optional<COLORREF> resolveColour(const host::Colour& colour) {
    if (const auto* rgb = std::get_if<host::Rgb>(&colour)) {
        return RGB(rgb->red, rgb->green, rgb->blue);
    }
    if (const auto* system = std::get_if<host::SystemColour>(&colour)) {
        return GetSysColor(systemColourIndex(*system));
    }
    return std::nullopt;
}

// Each channel is averaged alone and rounded down: 0 and 255 give 127.
COLORREF halfway(COLORREF from, COLORREF to) {
    return RGB((GetRValue(from) + GetRValue(to)) / 2, (GetGValue(from) + GetGValue(to)) / 2,
               (GetBValue(from) + GetBValue(to)) / 2);
}

// 9 points at 96 dpi give 9 * 96 / 72 = 12, passed as -12; at 144 dpi, -18.
FontHandle makeFont(const host::Font& font, int dpi) {
    const std::wstring family = toUtf16(font.family);
    // A negative height asks for the character height, as a point size means.
    return FontHandle(CreateFontW(-MulDiv(font.points, dpi, kPointsPerInch), 0, 0, 0, font.weight,
                                  FALSE, FALSE, FALSE, charsetCode(font.charset),
                                  OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                                  DEFAULT_PITCH | FF_DONTCARE, family.c_str()));
}

FontHandle makeFont(const host::Font& face, const LOGFONTW& sizedAs) {
    LOGFONTW font = sizedAs;
    const std::wstring family = toUtf16(face.family);
    // One place is kept for the terminator, so a longer family name is cut off.
    const std::size_t length = std::min(family.size(), std::size(font.lfFaceName) - 1);
    std::copy_n(family.begin(), length, font.lfFaceName);
    font.lfFaceName[length] = L'\0';
    font.lfCharSet = charsetCode(face.charset);
    return FontHandle(CreateFontIndirectW(&font));
}

}  // namespace wubrik::host::win
