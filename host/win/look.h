#pragma once
// The described colours and fonts as GDI values.

#include <windows.h>

#include <optional>

#include "host/form_description.h"
#include "host/win/handles.h"

namespace wubrik::host::win {

// Nothing for a transparent colour. The desktop's colours are Windows' own.
std::optional<COLORREF> resolveColour(const host::Colour& colour);

// The colour halfway between two: a disabled label's greyed text on its ground.
COLORREF halfway(COLORREF from, COLORREF to);

// The font at its point size on a screen of the given dots per inch.
FontHandle makeFont(const host::Font& font, int dpi);

// The face and character set of face at the size and weight of sizedAs.
FontHandle makeFont(const host::Font& face, const LOGFONTW& sizedAs);

}  // namespace wubrik::host::win
