#pragma once
// The popup menu's tree, read from its flat description: which entries hang
// under which. Every backend builds its toolkit's menu from this.

#include <span>
#include <string_view>
#include <vector>

#include "host/form_description.h"

namespace wubrik::host {

struct MenuItem {
    MenuId id;
    std::string_view caption;
    // A submenu opens the entries under it; any other entry is a command.
    bool opensSubmenu = false;
};

// The visible entries whose parent is the entry `parent`, in the order of the
// description. Nothing for an id the menu does not have.
std::vector<MenuItem> itemsUnder(std::span<const MenuEntryDescription> menu, MenuId parent);

}  // namespace wubrik::host
