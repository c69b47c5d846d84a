/*
 * Turns the colours in an element's description into a Qt palette. Each colour is first resolved
 * against the desktop's palette, then laid over a copy of it, so roles the element does not set
 * keep the desktop's colours. The disabled text comes last, because it is mixed from the resolved
 * foreground and background.
 */
#include "host/qt/element_palette.h"

#include <variant>

namespace wubrik::host::qt {
namespace {

constexpr QColor kClassicShadow{0x80, 0x80, 0x80};
constexpr QColor kClassicDarkShadow{0x00, 0x00, 0x00};
constexpr QColor kClassicHighlight{0xFF, 0xFF, 0xFF};
constexpr QColor kClassicLight{0xC0, 0xC0, 0xC0};

// Each channel is rounded down: black text on 0xC0 grey gives 0x60, and on white 255 / 2 = 127.
QColor halfway(const QColor& from, const QColor& to) {
    return QColor((from.red() + to.red()) / 2, (from.green() + to.green()) / 2,
                  (from.blue() + to.blue()) / 2);
}

QColor systemColour(host::SystemColour colour, const QPalette& desktop) {
    switch (colour) {
        case host::SystemColour::HighlightText:
        case host::SystemColour::CaptionText:
            return desktop.color(QPalette::Active, QPalette::HighlightedText);
        case host::SystemColour::Window:
            return desktop.color(QPalette::Active, QPalette::Base);
    }
    return desktop.color(QPalette::Active, QPalette::WindowText);
}

}  // namespace

std::optional<QColor> resolveColour(const host::Colour& colour, const QPalette& desktop) {
    if (const auto* rgb = std::get_if<host::Rgb>(&colour)) {
        return QColor(rgb->red, rgb->green, rgb->blue);
    }
    if (const auto* system = std::get_if<host::SystemColour>(&colour)) {
        return systemColour(*system, desktop);
    }
    return std::nullopt;
}

QPalette elementPalette(const host::ElementDescription& element, const QPalette& desktop) {
    QPalette palette = desktop;
    // A label draws on Window with WindowText, a text box on Base with Text.
    const auto background = resolveColour(element.background, desktop);
    // A transparent element has no colour here and keeps the desktop's Window and Base.
    if (background) {
        palette.setColor(QPalette::Window, *background);
        palette.setColor(QPalette::Base, *background);
    }
    const QColor foreground = resolveColour(element.foreground, desktop)
                                  .value_or(desktop.color(QPalette::Active, QPalette::WindowText));
    // The disabled group is left out because it gets the greyed colour below.
    for (const auto group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::WindowText, foreground);
        palette.setColor(group, QPalette::Text, foreground);
    }
    if (element.border == host::Border::FixedSunken) {
        // The sunken edge in the 3D colours of the desktops the game was drawn
        // on; Fusion's are lighter than the label's own grey and would raise it.
        palette.setColor(QPalette::Dark, kClassicShadow);
        palette.setColor(QPalette::Shadow, kClassicDarkShadow);
        palette.setColor(QPalette::Light, kClassicHighlight);
        palette.setColor(QPalette::Midlight, kClassicLight);
    }
    // With no background of its own, a transparent element's text is mixed with the desktop's
    // window colour instead.
    const QColor greyed =
        halfway(foreground, background.value_or(desktop.color(QPalette::Active, QPalette::Window)));
    palette.setColor(QPalette::Disabled, QPalette::WindowText, greyed);
    palette.setColor(QPalette::Disabled, QPalette::Text, greyed);
    return palette;
}

}  // namespace wubrik::host::qt
