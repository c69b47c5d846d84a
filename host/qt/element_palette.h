#pragma once
// The colours a form names, as this desktop shows them.

#include <QColor>
#include <QPalette>
#include <optional>

#include "host/form_description.h"

namespace wubrik::host::qt {

// Nothing for Transparent. The desktop's colours are taken from the palette
// given, once, when a window is built:
//  - HighlightText: the palette's highlighted text;
//  - CaptionText, the text of an active title bar, which is light on a dark bar
//    as highlighted text is on its highlight: the highlighted text too;
//  - Window, the background of the desktop's text areas: the palette's Base.
std::optional<QColor> resolveColour(const host::Colour& colour, const QPalette& desktop);

// An element's text and background colours in every state; when disabled its
// text is greyed halfway towards its background, so it stays legible on grey.
// A sunken label's edge is shaded in the classic 3D colours.
QPalette elementPalette(const host::ElementDescription& element, const QPalette& desktop);

}  // namespace wubrik::host::qt
