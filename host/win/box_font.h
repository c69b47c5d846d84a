#pragma once
// The font the boxes and the menu draw their texts in: the system's own, as
// its message boxes and menus have it, unless that font draws Chinese as empty
// squares (Wine's English prefix has one such): then the form's own face and
// character set (宋体, GB2312) at the system font's size. A Chinese system's
// font draws Chinese, and its boxes look as they always do.

#include <windows.h>

#include <optional>

#include "host/form_description.h"
#include "host/win/handles.h"

namespace wubrik::host::win {

// The system's message and menu fonts, among others, at the window's density.
std::optional<NONCLIENTMETRICSW> systemFonts(HWND window);

// Whether the font, with the fonts the system links to it, draws Chinese
// characters rather than the same empty square for each.
bool drawsChinese(HFONT font);

// Nothing when systemFont draws Chinese, or when there is no face to fall back
// to; else face at systemFont's size.
FontHandle chineseFallback(const LOGFONTW& systemFont, const host::Font& face);

}  // namespace wubrik::host::win
