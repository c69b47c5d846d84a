#pragma once
// The vocabulary a form is described in: what a forms runtime needs to build a
// window and its elements. The game supplies the data; a runtime builds from it.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <variant>

namespace wubrik::host {

// 1440 twips to the inch; 15 to a pixel at 96 dots per inch.
inline constexpr int kTwipsPerPixel = 15;

struct Rgb {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    constexpr bool operator==(const Rgb&) const = default;
};

// The desktop's own colours, mapped by each runtime to what its platform offers.
enum class SystemColour { HighlightText, CaptionText, Window };

struct Transparent {
    constexpr bool operator==(const Transparent&) const = default;
};

using Colour = std::variant<Rgb, SystemColour, Transparent>;

struct TwipsRect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    constexpr bool operator==(const TwipsRect&) const = default;
};

struct Font {
    std::string_view family;
    int points = 0;
    int weight = 400;
    std::string_view charset;
    constexpr bool operator==(const Font&) const = default;
};

enum class ElementKind { Label, TextBox, PictureBox };
enum class TextAlignment { Left, Right };
// A label's fixed single border is drawn sunken; a text box has its platform's own.
enum class Border { None, FixedSunken, Standard };

inline constexpr int kNeverFocused = -1;

struct ElementDescription {
    std::string_view name;
    ElementKind kind = ElementKind::Label;
    TwipsRect bounds;
    std::string_view text;     // a label's caption or a text box's text, UTF-8
    std::string_view picture;  // a picture box's picture, by resource name
    // What a screen reader says for the element, UTF-8; empty: its own text.
    // A picture of words needs it.
    std::string_view accessibleText;
    Colour foreground = Transparent{};
    Colour background = Transparent{};
    std::optional<Font> font;  // none: the form's font
    bool visible = true;
    bool autoSize = false;
    TextAlignment alignment = TextAlignment::Left;
    Border border = Border::None;
    int tabIndex = kNeverFocused;
};

struct TimerDescription {
    std::string_view name;
    bool enabled = false;
    int intervalMs = 0;  // 0 gives no ticks
};

// Menus are a flat list in which each entry names its parent; top-level
// entries name none.
struct MenuEntryDescription {
    std::string_view name;
    std::string_view caption;
    std::string_view parent;
    bool visible = true;
};

struct FormDescription {
    std::string_view name;
    std::string_view caption;
    std::string_view applicationTitle;  // the caption of the input boxes
    TwipsRect clientBounds;             // when not maximized
    Rgb background;
    std::string_view picture;    // drawn at the top-left at its natural size
    std::string_view smallIcon;  // 16 x 16
    std::string_view largeIcon;  // 32 x 32
    Font font;
    bool maximized = false;
    bool borderless = false;
    bool showInTaskbar = true;
    bool keyPreview = false;
    std::span<const ElementDescription> elements;
    std::span<const TimerDescription> timers;
    std::span<const MenuEntryDescription> menu;
};

// Elements, timers and menu entries are named by their index in the description.
struct ElementId {
    int index = 0;
    constexpr bool operator==(const ElementId&) const = default;
};
struct TimerId {
    int index = 0;
    constexpr bool operator==(const TimerId&) const = default;
};
struct MenuId {
    int index = 0;
    constexpr bool operator==(const MenuId&) const = default;
};

// The index of the entry called name; a name not in the table does not compile
// where this is used in a constant expression.
template <typename Id, typename Table>
constexpr Id findByName(const Table& table, std::string_view name) {
    for (std::size_t i = 0; i < table.size(); ++i) {
        if (table[i].name == name) return Id{static_cast<int>(i)};
    }
    throw "no such name in the form's description";
}

}  // namespace wubrik::host
