// Where the keyboard goes: the elements with a tab index in its order, and of
// those only one that is visible and enabled now.

#include "host/tab_order.h"

#include <gtest/gtest.h>

#include <array>
#include <set>
#include <vector>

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
// An id is the element's position in kElements, not its tab index. Position 1, the label, gets no
// constant because no result may contain it.
constexpr ElementId kSecond{0}, kFirst{2}, kThirdA{3}, kThirdB{4};

// A window whose elements are hidden or disabled as a case says.
class StateWindow final : public WindowBackend {
public:
    // Only shown and able hold state, since the cases vary nothing else; the other members give
    // fixed answers and ignore what is set.
    struct State final : ElementBackend {
        std::string text() const override { return {}; }
        void setText(std::string_view) override {}
        bool visible() const override { return shown; }
        void setVisible(bool visible) override { shown = visible; }
        bool enabled() const override { return able; }
        void setEnabled(bool enabled) override { able = enabled; }
        int left() const override { return 0; }
        void setLeft(int) override {}
        int top() const override { return 0; }
        void setTop(int) override {}
        bool shown = true;
        bool able = true;
    };

    void open() override {}
    void shut() override {}
    bool isOpen() const override { return true; }
    void takeBackFocus() override {}
    // Ids index states just as they index kElements; at() throws on an id outside the table.
    ElementBackend& element(ElementId id) override { return states.at(id.index); }

    // One state per described element, each visible and enabled until a case changes it.
    std::vector<State> states = std::vector<State>(kElements.size());
};

TEST(TabOrder, FollowsTheTabIndexesAndLeavesLabelsOut) {
    // Index 0 at position 2 comes before index 1 at position 0; the two sharing index 2 keep the
    // description's order, 3 before 4.
    EXPECT_EQ(tabOrder(kElements), (std::vector<ElementId>{kFirst, kSecond, kThirdA, kThirdB}));
}

TEST(TabOrder, GoesOnlyToAnElementThatIsVisibleAndEnabled) {
    // The sets hold positions in kElements. An empty from means that no element has the keyboard;
    // an empty first or next means that none can take it.
    struct Case {
        const char* what;
        std::set<int> hidden;
        std::set<int> disabled;
        std::optional<ElementId> from;
        bool backwards;
        std::optional<ElementId> first;
        std::optional<ElementId> next;
    };
    // The full round is 2, 0, 3, 4 and then 2 again. With 0 hidden and 3 disabled, going on from 2
    // passes both and lands on 4; backwards from 2 wraps to 4. From nowhere the answer is the
    // first able element, even backwards. If only 2 is able, the round ends on 2 itself.
    const Case cases[] = {
        {"all able", {}, {}, kFirst, false, kFirst, kSecond},
        {"the first hidden", {kFirst.index}, {}, kSecond, false, kSecond, kThirdA},
        {"the first disabled", {}, {kFirst.index}, kSecond, false, kSecond, kThirdA},
        {"the next two unable", {kSecond.index}, {kThirdA.index}, kFirst, false, kFirst, kThirdB},
        {"backwards round the end", {}, {}, kFirst, true, kFirst, kThirdB},
        {"backwards past a hidden one", {kSecond.index}, {}, kThirdA, true, kFirst, kFirst},
        {"from nowhere", {}, {}, std::nullopt, true, kFirst, kFirst},
        {"round to itself, the only one able", {0, 3}, {4}, kFirst, false, kFirst, kFirst},
        {"none able", {0, 2}, {3, 4}, kFirst, false, std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new window for each case, so nothing hidden or disabled carries over to the next.
        StateWindow window;
        for (const int i : c.hidden) window.states[i].shown = false;
        for (const int i : c.disabled) window.states[i].able = false;
        // Takes neither from nor the direction, so the backwards cases expect the same first
        // element as the forward ones.
        EXPECT_EQ(firstInTabOrder(kElements, window), c.first);
        EXPECT_EQ(nextInTabOrder(kElements, window, c.from, c.backwards), c.next);
    }
}

}  // namespace
}  // namespace wubrik::host
