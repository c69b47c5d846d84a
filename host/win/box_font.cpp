/*
 * Finds out whether a system font can show Chinese and makes a substitute when it cannot.
 * chineseFallback creates the system font and asks drawsChinese, which draws two different
 * characters on a MemoryCanvas and compares the pixels. Equal pixels mean both came out as the
 * same square, and only then is the given face used.
 */
#include "host/win/box_font.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "host/win/look.h"

namespace wubrik::host::win {
namespace {

// Two characters every font with Chinese in it has, unlike in shape: a font
// without them draws both as the same square.
constexpr wchar_t kOneCharacter = L'\u4E2D';    // 中
constexpr wchar_t kOtherCharacter = L'\u6587';  // 文

// An off-screen square of 32-bit pixels that can be read back directly. The font stays the
// caller's and must outlive the canvas, which keeps it selected.
class MemoryCanvas {
public:
    MemoryCanvas(HFONT font, int side) : side_(side) {
        HDC screen = GetDC(nullptr);
        dc_ = CreateCompatibleDC(screen);
        ReleaseDC(nullptr, screen);
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof(info.bmiHeader);
        info.bmiHeader.biWidth = side;
        info.bmiHeader.biHeight = -side;  // top-down
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        void* bits = nullptr;
        bitmap_.reset(CreateDIBSection(dc_, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
        pixels_ = static_cast<const std::uint32_t*>(bits);
        if (dc_ && bitmap_) {
            previousBitmap_ = SelectObject(dc_, bitmap_.get());
            previousFont_ = SelectObject(dc_, font);
        }
    }
    ~MemoryCanvas() {
        // GDI does not delete an object still selected into a DC, so the old ones go back first.
        // bitmap_ frees its bitmap after this body, when the DC is gone.
        if (previousFont_) SelectObject(dc_, previousFont_);
        if (previousBitmap_) SelectObject(dc_, previousBitmap_);
        if (dc_) DeleteDC(dc_);
    }
    MemoryCanvas(const MemoryCanvas&) = delete;
    MemoryCanvas& operator=(const MemoryCanvas&) = delete;

    // previousFont_ is set only once the DC, the bitmap and the font have all worked.
    bool ready() const { return pixels_ && previousFont_; }

    std::vector<std::uint32_t> draw(wchar_t character) {
        PatBlt(dc_, 0, 0, side_, side_, WHITENESS);
        TextOutW(dc_, 0, 0, &character, 1);
        // GDI may batch its drawing; the flush finishes it before the pixels are read from memory.
        GdiFlush();
        return {pixels_, pixels_ + static_cast<std::size_t>(side_) * side_};
    }

private:
    int side_;
    HDC dc_ = nullptr;
    BitmapHandle bitmap_;
    const std::uint32_t* pixels_ = nullptr;
    HGDIOBJ previousBitmap_ = nullptr;
    HGDIOBJ previousFont_ = nullptr;
};

}  // namespace

std::optional<NONCLIENTMETRICSW> systemFonts(HWND window) {
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof(metrics);
    const UINT dpi = window ? GetDpiForWindow(window) : GetDpiForSystem();
    if (SystemParametersInfoForDpi(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0, dpi) ||
        SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0)) {
        return metrics;
    }
    return std::nullopt;
}

bool drawsChinese(HFONT font) {
    if (!font) return false;
    LOGFONTW described{};
    if (!GetObjectW(font, sizeof(described), &described)) return false;
    // Room for one character, twice over.
    const int side =
        2 * std::max(16L, described.lfHeight < 0 ? -described.lfHeight : described.lfHeight);
    // A height of -20 gives a side of 40 pixels; heights below 16, zero included, give 32.
    MemoryCanvas canvas(font, side);
    // A font it could not even try is taken as one that draws squares.
    return canvas.ready() && canvas.draw(kOneCharacter) != canvas.draw(kOtherCharacter);
}

FontHandle chineseFallback(const LOGFONTW& systemFont, const host::Font& face) {
    if (face.family.empty()) return {};
    const FontHandle system(CreateFontIndirectW(&systemFont));
    // A system font that could not be created counts as drawing no Chinese, so it too leads to the
    // fallback.
    if (drawsChinese(system.get())) return {};
    return makeFont(face, systemFont);
}

}  // namespace wubrik::host::win
