// The boxes and the menu draw Chinese, also where the system's own fonts have
// none (Wine's English prefix, where they drew one empty square for each
// character), read back from the screen; and where the system's fonts do draw
// it, they are the ones used, so that a Chinese Windows looks as it always did.
//
// WUBRIK_TEST_BOX_FONT says which the run expects: "system" (a Chinese
// system) or "fallback" (the form's own 宋体 in GB2312); unset, only what the
// screen shows is checked.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "game/form1_description.h"
#include "host/form_session.h"
#include "host/sound_player.h"
#include "host/system_services.h"
#include "host/wide_text/utf16.h"
#include "host/win/win_backend.h"
#include "host/win/win_services.h"

namespace wubrik::host::win {
namespace {

using namespace game::form1;

class SilentSound final : public host::SoundPlayer {
public:
    void play(const std::filesystem::path&) override {}
};

class NoEvents final : public host::FormEvents {
public:
    void load() override {}
    void keyPress(std::uint16_t) override {}
    void mouseDown(int) override {}
    void timerTick(host::TimerId) override {}
    void menuClick(host::MenuId) override {}
};

// What a part of the screen shows, as the pixels that differ from its most
// common colour: the shapes drawn on it, whatever their colours (a selected
// menu entry has others).
struct Shape {
    int width = 0;
    int height = 0;
    std::vector<bool> ink;
    bool operator==(const Shape&) const = default;
};

void PrintTo(const Shape& shape, std::ostream* out) {
    int inked = 0;
    for (const bool pixel : shape.ink) inked += pixel;
    *out << shape.width << " x " << shape.height << ", " << inked << " pixels drawn";
}

// What the window draws, asked to draw itself (PrintWindow), in the part of it
// given in screen coordinates. A copy of the screen would do for the boxes,
// but under Wine a menu's window is not in one taken from within its modal
// loop.
Shape shapeDrawnBy(HWND window, const RECT& area) {
    RECT whole{};
    GetWindowRect(window, &whole);
    const int width = whole.right - whole.left;
    const int height = whole.bottom - whole.top;
    Shape shape{area.right - area.left, area.bottom - area.top, {}};
    if (width <= 0 || height <= 0 || shape.width <= 0 || shape.height <= 0) return shape;
    HDC screen = GetDC(nullptr);
    HDC copy = CreateCompatibleDC(screen);
    ReleaseDC(nullptr, screen);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;  // top-down
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP pixels = CreateDIBSection(copy, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    const HGDIOBJ previous = SelectObject(copy, pixels);
    PrintWindow(window, copy, 0);
    GdiFlush();
    const auto* colours = static_cast<const std::uint32_t*>(bits);
    std::vector<std::uint32_t> part;
    for (int y = area.top - whole.top; y < area.bottom - whole.top; ++y) {
        for (int x = area.left - whole.left; x < area.right - whole.left; ++x) {
            part.push_back(colours[static_cast<std::size_t>(y) * width + x] & 0xFFFFFF);
        }
    }
    SelectObject(copy, previous);
    DeleteObject(pixels);
    DeleteDC(copy);
    std::map<std::uint32_t, int> seen;
    for (const std::uint32_t colour : part) ++seen[colour];
    std::uint32_t ground = 0;
    int most = 0;
    for (const auto& [colour, times] : seen) {
        if (times > most) std::tie(ground, most) = std::pair(colour, times);
    }
    for (const std::uint32_t colour : part) shape.ink.push_back(colour != ground);
    return shape;
}

RECT screenRect(HWND window) {
    RECT rect{};
    GetWindowRect(window, &rect);
    return rect;
}

// The text with its Chinese characters in the reverse order and the rest in
// place: drawn as empty squares the two look the same, drawn as characters
// they do not.
std::wstring reordered(std::wstring text) {
    std::vector<std::size_t> chinese;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] > 0x7F) chinese.push_back(i);
    }
    for (std::size_t i = 0, j = chinese.size(); i + 1 < j; ++i, --j) {
        std::swap(text[chinese[i]], text[chinese[j - 1]]);
    }
    return text;
}

std::wstring faceOf(HFONT font) {
    LOGFONTW described{};
    GetObjectW(font, sizeof(described), &described);
    return described.lfFaceName;
}

BYTE charsetOf(HFONT font) {
    LOGFONTW described{};
    GetObjectW(font, sizeof(described), &described);
    return described.lfCharSet;
}

NONCLIENTMETRICSW systemFonts() {
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof(metrics);
    SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0);
    return metrics;
}

std::string expectedFont() {
    const char* expected = std::getenv("WUBRIK_TEST_BOX_FONT");
    return expected ? expected : "";
}

// Whether the control's text, in its own font, fits in it as the control
// wraps it, rather than being cut off.
bool fitsItsText(HWND control) {
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(control)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(
        GetWindowTextW(control, text.data(), static_cast<int>(text.size()))));
    RECT client{};
    GetClientRect(control, &client);
    RECT needed{0, 0, client.right, 0};
    HDC dc = GetDC(control);
    const HGDIOBJ previous =
        SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)));
    DrawTextW(dc, text.c_str(), -1, &needed,
              DT_CALCRECT | DT_WORDBREAK | DT_EXPANDTABS | DT_NOPREFIX);
    SelectObject(dc, previous);
    ReleaseDC(control, dc);
    return needed.right <= client.right && needed.bottom <= client.bottom;
}

// Runs a check on the window of the given class this thread shows next, from
// a thread timer, which the box's or the menu's own modal loop runs, once it
// has been on the screen for a moment. One at a time.
std::function<void(HWND)> gWhenShown;
std::wstring gShownClass;
void whenShown(std::wstring windowClass, std::function<void(HWND)> check) {
    gShownClass = std::move(windowClass);
    gWhenShown = std::move(check);
    SetTimer(nullptr, 0, 300, [](HWND, UINT, UINT_PTR id, DWORD) {
        HWND found = nullptr;
        EnumThreadWindows(
            GetCurrentThreadId(),
            [](HWND window, LPARAM out) {
                wchar_t name[16] = {};
                GetClassNameW(window, name, 16);
                if (name == gShownClass && IsWindowVisible(window)) {
                    *reinterpret_cast<HWND*>(out) = window;
                    return FALSE;
                }
                return TRUE;
            },
            reinterpret_cast<LPARAM>(&found));
        // Seen on two ticks in a row: drawn, and on the screen.
        static HWND seenBefore = nullptr;
        if (!found || std::exchange(seenBefore, found) != found) return;
        seenBefore = nullptr;
        KillTimer(nullptr, id);
        std::exchange(gWhenShown, {})(found);
    });
}

HWND childWithText(HWND box, std::wstring_view text) {
    for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        wchar_t shown[256] = {};
        GetWindowTextW(child, shown, 256);
        if (shown == text) return child;
    }
    return nullptr;
}

struct Drawn {
    Shape shape;
    std::wstring face;
    BYTE charset = 0;
    bool fits = false;
};

class ChineseInBoxes : public ::testing::Test {
protected:
    void SetUp() override { runtime_.show(game::kForm1, events_); }

    Drawn drawnIn(HWND control) {
        const auto font = reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0));
        return {shapeDrawnBy(control, screenRect(control)), faceOf(font), charsetOf(font),
                fitsItsText(control)};
    }

    void expectTheFontFor(const Drawn& drawn, const std::wstring& systemFace) {
        if (expectedFont() == "system") {
            EXPECT_EQ(drawn.face, systemFace) << "a Chinese system's own font";
        } else if (expectedFont() == "fallback") {
            EXPECT_EQ(drawn.face, L"\u5B8B\u4F53") << "the form's own 宋体";
            EXPECT_EQ(drawn.charset, GB2312_CHARSET);
        }
    }

    SilentSound sound_;
    host::SystemServices services_{serviceParts(sound_)};
    WinBackend backend_{GetModuleHandleW(nullptr)};
    host::FormSession runtime_{backend_, services_};
    NoEvents events_;
};

// The name prompt, the input box of the game's own: its prompt in Chinese.
TEST_F(ChineseInBoxes, TheInputBoxDrawsItsPrompt) {
    const std::wstring prompt = L"\u8F93\u5165\u4F60\u7684\u540D\u5B57\uFF1A";  // 输入你的名字：
    std::vector<Drawn> drawn;
    for (const std::wstring& text : {prompt, reordered(prompt)}) {
        whenShown(L"#32770", [&](HWND box) {
            const HWND shown = childWithText(box, text);
            ASSERT_TRUE(shown) << "no control shows the prompt";
            drawn.push_back(drawnIn(shown));
            PostMessageW(box, WM_COMMAND, IDCANCEL, 0);
        });
        runtime_.inputBox(toUtf8(text));
    }
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_NE(drawn[0].shape, drawn[1].shape) << "the prompt's characters are all alike";
    EXPECT_TRUE(drawn[0].fits) << "the prompt is cut off";
    expectTheFontFor(drawn[0], systemFonts().lfMessageFont.lfFaceName);
}

// The system's own message boxes: their texts in Chinese, and whole, the box
// grown for them where they take another font than the box was laid out for.
TEST_F(ChineseInBoxes, TheMessageBoxDrawsItsText) {
    struct Case {
        const char* what;
        std::wstring text;
        host::MessageStyle style;
        WPARAM answer;
    };
    const Case cases[] = {
        {"the question at the end", L"\u65F6\u95F4\u5230,\u662F\u5426\u7EE7\u7EED?",
         host::MessageStyle::YesNo, IDNO},
        // 最高分未能保存： and Windows' reason, in English here: on one line,
        // wider in 宋体 than in the system's font.
        {"the record not saved",
         L"\u6700\u9AD8\u5206\u672A\u80FD\u4FDD\u5B58\uFF1A"
         L"There is not enough space on the disk.",
         host::MessageStyle::Warning, IDOK},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<Drawn> drawn;
        for (const std::wstring& text : {c.text, reordered(c.text)}) {
            whenShown(L"#32770", [&](HWND box) {
                const HWND shown = childWithText(box, text);
                ASSERT_TRUE(shown) << "no control shows the text";
                drawn.push_back(drawnIn(shown));
                PostMessageW(box, WM_COMMAND, c.answer, 0);
            });
            runtime_.messageBox(toUtf8(text), c.style, "\u6253\u5B57");
        }
        ASSERT_EQ(drawn.size(), 2u);
        EXPECT_NE(drawn[0].shape, drawn[1].shape) << "the text's characters are all alike";
        EXPECT_TRUE(drawn[0].fits) << "the text is cut off";
        expectTheFontFor(drawn[0], systemFonts().lfMessageFont.lfFaceName);
    }
}

// The popup menu: 使用说明 and 时间设定, four characters each, one entry
// below the other.
TEST_F(ChineseInBoxes, TheMenuDrawsItsEntries) {
    SetCursorPos(200, 200);
    std::vector<Shape> entries;
    bool ownerDrawn = false;
    whenShown(L"#32768", [&](HWND menuWindow) {
        const auto menu = reinterpret_cast<HMENU>(SendMessageW(menuWindow, MN_GETHMENU, 0, 0));
        for (UINT position : {0u, 1u}) {
            RECT entry{};
            GetMenuItemRect(nullptr, menu, position, &entry);
            entries.push_back(shapeDrawnBy(menuWindow, entry));
        }
        MENUITEMINFOW item{};
        item.cbSize = sizeof(item);
        item.fMask = MIIM_FTYPE;
        GetMenuItemInfoW(menu, 0, TRUE, &item);
        ownerDrawn = (item.fType & MFT_OWNERDRAW) != 0;
        EndMenu();
    });
    runtime_.popupMenu(mnuHelp);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].width, entries[1].width);
    EXPECT_NE(entries[0], entries[1]) << "the entries' characters are all alike";
    if (expectedFont() == "system") {
        EXPECT_FALSE(ownerDrawn) << "a Chinese system draws its menu";
    } else if (expectedFont() == "fallback") {
        EXPECT_TRUE(ownerDrawn) << "the menu font has no Chinese";
    }
}

}  // namespace
}  // namespace wubrik::host::win
