// Where the keyboard goes: the elements with a tab index in its order, and of
// those only one that is visible and enabled now.

#include "host/tab_order.h"

#include <gtest/gtest.h>

#include <array>
#include <set>

namespace wubrik::host {
namespace {

// Tab indexes out of the description's order, a label that never takes the
// keyboard even with an index, and two elements sharing an index.
constexpr std::array kElements = std::array<ElementDescription, 5>{{
    {.name = "Second", .kind = ElementKind::TextBox, .tabIndex = 1},
    {.name = "Label", .kind = ElementKind::Label, .tabIndex = 0},
    {.name = "First", .kind = ElementKind::TextBox, .tabIndex = 0},
    {.name = "ThirdA", .kind = ElementKind::TextBox, .tabIndex = 2},
    {.name = "ThirdB", .kind = ElementKind::PictureBox, .tabIndex = 2},
}};
constexpr ElementId kSecond{0}, kFirst{2}, kThirdA{3}, kThirdB{4};

TEST(TabOrder, FollowsTheTabIndexesAndLeavesLabelsOut) {
    EXPECT_EQ(tabOrder(kElements), (std::vector<ElementId>{kFirst, kSecond, kThirdA, kThirdB}));
}

TEST(TabOrder, GoesOnlyToAnElementThatCanTakeTheKeyboardNow) {
    struct Case {
        const char* what;
        std::set<int> unable;  // hidden or disabled
        std::optional<ElementId> from;
        bool backwards;
        std::optional<ElementId> first;
        std::optional<ElementId> next;
    };
    const Case cases[] = {
        {"all able", {}, kFirst, false, kFirst, kSecond},
        {"the first hidden", {kFirst.index}, kSecond, false, kSecond, kThirdA},
        {"the next two unable", {kSecond.index, kThirdA.index}, kFirst, false, kFirst, kThirdB},
        {"backwards round the end", {}, kFirst, true, kFirst, kThirdB},
        {"backwards past an unable one", {kSecond.index}, kThirdA, true, kFirst, kFirst},
        {"from nowhere", {}, std::nullopt, true, kFirst, kFirst},
        {"none able", {0, 2, 3, 4}, kFirst, false, std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const CanTakeFocus able = [&](ElementId id) { return !c.unable.contains(id.index); };
        EXPECT_EQ(firstInTabOrder(kElements, able), c.first);
        EXPECT_EQ(nextInTabOrder(kElements, c.from, c.backwards, able), c.next);
    }
}

}  // namespace
}  // namespace wubrik::host
