#pragma once

#include <windows.h>

#include <optional>
#include <span>

#include "host/form_description.h"

namespace wubrik::host::win {

// Shows the entries of menu as a popup menu at the mouse position, entries
// with entries of their own as submenus, and waits. The chosen entry, or
// nothing when the menu was closed without a choice. Where the system's menu
// font draws Chinese as empty squares, the entries are drawn in fallbackFace
// at its size (host/win/box_font.h).
std::optional<host::MenuId> choosePopupEntry(std::span<const host::MenuEntryDescription> entries,
                                             host::MenuId menu, HWND owner,
                                             const host::Font& fallbackFace);

}  // namespace wubrik::host::win
