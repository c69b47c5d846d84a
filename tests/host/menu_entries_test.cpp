// The popup menu's tree from its flat description, as every backend builds it.

#include "host/menu_entries.h"

#include <gtest/gtest.h>

#include <array>

namespace wubrik::host {
namespace {

// The first entry is a command listed before the menu it belongs to.
constexpr std::array kMenu = std::array<MenuEntryDescription, 6>{{
    {.name = "mnuCommand", .caption = "Command", .parent = "mnuTop"},
    {.name = "mnuTop", .caption = "Top", .visible = false},
    {.name = "mnuSub", .caption = "Sub", .parent = "mnuTop"},
    {.name = "mnuHidden", .caption = "Hidden", .parent = "mnuTop", .visible = false},
    {.name = "mnuInner", .caption = "Inner", .parent = "mnuSub"},
    {.name = "", .caption = "Nameless", .parent = ""},
}};

// Reduces the items to their indexes into the description, so one comparison checks which entries
// are listed, how many and in what order.
std::vector<int> ids(const std::vector<MenuItem>& items) {
    std::vector<int> result;
    for (const auto& item : items) result.push_back(item.id.index);
    return result;
}

TEST(MenuEntries, ListTheVisibleEntriesUnderAnEntryAndWhichOpenASubmenu) {
    // Entry 1 is itself invisible, yet its children are listed: visibility counts for the entries
    // under it, not for the one asked about.
    const auto top = itemsUnder(kMenu, MenuId{1});
    EXPECT_EQ(ids(top), (std::vector<int>{0, 2})) << "the hidden entry is left out";
    // Item 0 is entry 0, which no entry names as its parent; item 1 is entry 2, the parent of
    // entry 4, so it opens a submenu.
    EXPECT_FALSE(top[0].opensSubmenu);
    EXPECT_TRUE(top[1].opensSubmenu);
    EXPECT_EQ(top[1].caption, "Sub");
    EXPECT_EQ(ids(itemsUnder(kMenu, MenuId{2})), (std::vector<int>{4}));
    EXPECT_TRUE(itemsUnder(kMenu, MenuId{4}).empty()) << "a command has nothing under it";
    EXPECT_TRUE(itemsUnder(kMenu, MenuId{5}).empty()) << "a nameless entry holds no top level";
    // The description has entries 0 to 5, so 9 and -1 lie outside it and must give an empty list.
    EXPECT_TRUE(itemsUnder(kMenu, MenuId{9}).empty());
    EXPECT_TRUE(itemsUnder(kMenu, MenuId{-1}).empty());
}

}  // namespace
}  // namespace wubrik::host
