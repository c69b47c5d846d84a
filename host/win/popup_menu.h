#pragma once

#include <windows.h>

#include <optional>
#include <span>

#include "host/form_description.h"

namespace wubrik::host::win {

// Shows the entries of menu as a popup menu at the mouse position, entries
// with entries of their own as submenus, and waits. The chosen entry, or
// nothing when the menu was closed without a choice.
std::optional<host::MenuId> choosePopupEntry(std::span<const host::MenuEntryDescription> entries,
                                             host::MenuId menu, HWND owner);

}  // namespace wubrik::host::win
