/*
 * Links entries by name rather than by index: one pass over the flat list keeps the children, and
 * a further scan for each kept one finds whether it has entries of its own.
 */
#include "host/menu_entries.h"

#include <algorithm>

namespace wubrik::host {
namespace {

bool hasEntries(std::span<const MenuEntryDescription> menu, std::string_view name) {
    // Top-level entries name no parent: an unnamed entry holds none of them.
    return !name.empty() && std::any_of(menu.begin(), menu.end(),
                                        [name](const auto& entry) { return entry.parent == name; });
}

}  // namespace

std::vector<MenuItem> itemsUnder(std::span<const MenuEntryDescription> menu, MenuId parent) {
    std::vector<MenuItem> items;
    if (parent.index < 0 || parent.index >= static_cast<int>(menu.size())) return items;
    const std::string_view parentName = menu[static_cast<std::size_t>(parent.index)].name;
    if (parentName.empty()) return items;
    for (std::size_t i = 0; i < menu.size(); ++i) {
        const auto& entry = menu[i];
        if (entry.parent != parentName || !entry.visible) continue;
        // The id is the position in the whole description: with entry 1 skipped, entries 0 and 2
        // keep ids 0 and 2.
        items.push_back({MenuId{static_cast<int>(i)}, entry.caption, hasEntries(menu, entry.name)});
    }
    return items;
}

}  // namespace wubrik::host
