// A window of the program leaves the screen only once the next one holds the
// keyboard, so that no key the player types on in between reaches another
// program: the answered name prompt stays until the game window is active,
// and the keys typed at it meanwhile reach the game, in order; a closed game
// window stays until the next window is active, and the keys typed at it are
// dropped.

#include <QApplication>
#include <QGuiApplication>
#include <QInputDialog>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "host/qt/keyboard_handover.h"
#include "tests/qt/form_test.h"

namespace wubrik::testing {
namespace {

using namespace game::form1;

// The visible input boxes, answered or not.
std::vector<QInputDialog*> inputBoxesOnScreen() {
    std::vector<QInputDialog*> found;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* box = qobject_cast<QInputDialog*>(widget);
        if (box && box->isVisible()) found.push_back(box);
    }
    return found;
}

std::vector<std::string> keysIn(const std::vector<std::string>& log) {
    std::vector<std::string> keys;
    for (const auto& entry : log) {
        if (entry.starts_with("key ")) keys.push_back(entry);
    }
    return keys;
}

// As QTest::keyClicks, to a window.
void typeAt(QWindow* window, const char* letters) {
    for (const char* letter = letters; *letter; ++letter) QTest::keyClick(window, *letter);
}

class Handover : public FormTest {};

// Letters typed on right after the name's Return arrive at the prompt before
// the game window maps: they reach the game's key preview and Text5 in the
// order typed, none of them the name's. The prompt is still on the screen
// when load() returns and the window opens, and goes once the window is
// active.
TEST_F(Handover, KeysTypedAtTheAnsweredNamePromptReachTheGameInOrder) {
    QPointer<QInputDialog> prompt;
    player_.whenModal([&](QWidget& box) {
        prompt = qobject_cast<QInputDialog*>(&box);
        enterText(QStringLiteral("Ann"))(box);
        typeAt(box.windowHandle(), "qwe");
    });
    std::string name;
    std::size_t promptsOnScreenAfterLoad = 0;
    events_.onLoad = [&] {
        name = runtime_.inputBox("name?");
        promptsOnScreenAfterLoad = inputBoxesOnScreen().size();
    };
    open();
    EXPECT_EQ(name, "Ann");
    EXPECT_EQ(promptsOnScreenAfterLoad, 1u);
    ASSERT_TRUE(QTest::qWaitFor([&] { return prompt.isNull(); }, 1000)) << "the prompt goes";
    EXPECT_EQ(keysIn(events_.log), (std::vector<std::string>{"key 113", "key 119", "key 101"}));
    EXPECT_EQ(runtime_.text(Text5), "qwe");
}

// The game window closed for a new game stays on the screen, no longer open
// and taking nothing: a key or a click at it reaches no handler. It goes
// once the next window (here another form window) is active.
TEST_F(Handover, KeysTypedAtAShutWindowAreDropped) {
    open();
    host::qt::FormWindow& next = window();
    const auto built = backend_.buildWindow(game::kForm1);
    auto& old = static_cast<host::qt::FormWindow&>(*built);
    old.open();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&old));
    old.shut();
    EXPECT_TRUE(old.isVisible());
    EXPECT_FALSE(old.isOpen());
    typeAt(old.windowHandle(), "qw");
    QTest::mouseClick(old.windowHandle(), Qt::RightButton, {}, QPoint(1000, 700));
    EXPECT_EQ(events_.log, (std::vector<std::string>{"load"}));
    next.activateWindow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !old.isVisible(); }, 1000));
    typeAt(next.windowHandle(), "e");
    EXPECT_EQ(keysIn(events_.log), (std::vector<std::string>{"key 101"}));
}

// On Wayland Qt reports the keyboard's move a round trip after the first key
// reaches the new window: that key still comes after the held ones.
TEST(HandoverAlone, HeldKeysGoFirstWhenTheNextWindowGetsAKeyBeforeTheFocus) {
    QWidget departing;
    departing.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&departing));
    host::qt::handOverKeyboard(departing, host::HeldKeys::PassOn);
    typeAt(departing.windowHandle(), "qw");
    QLineEdit next;
    next.show();
    // Its activation is still to come.
    ASSERT_NE(QGuiApplication::focusWindow(), next.windowHandle());
    typeAt(next.windowHandle(), "e");
    EXPECT_EQ(next.text(), "qwe");
    EXPECT_FALSE(departing.isVisible());
}

// A window system that says the keyboard has moved only when the test does:
// as X11's does some milliseconds after Qt has named the next window active.
class LateKeyboard {
public:
    host::qt::KeyboardArrivalWatch watch() {
        return [this](const QWindow&, std::function<void()> arrived) {
            arrived_ = std::move(arrived);
            return std::make_unique<QObject>();
        };
    }
    void arrives() { arrived_(); }

private:
    std::function<void()> arrived_;
};

// Until the window system too has moved the keyboard it may still give keys
// to the departing window: that stays, and a key typed there goes on after
// the held ones, or is dropped with them; the window leaves once the system
// has moved the keyboard.
TEST(HandoverAlone, TheWindowStaysUntilTheWindowSystemHasMovedTheKeyboard) {
    struct Case {
        host::HeldKeys keys;
        std::string beforeTheSystem, after;
    };
    for (const auto& [keys, beforeTheSystem, after] : {
             Case{host::HeldKeys::PassOn, "qw", "qwe"},
             Case{host::HeldKeys::Drop, "", "e"},
         }) {
        SCOPED_TRACE(beforeTheSystem);
        QWidget departing;
        departing.show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&departing));
        LateKeyboard system;
        host::qt::handOverKeyboard(departing, keys, system.watch());
        typeAt(departing.windowHandle(), "q");
        QLineEdit next;
        next.show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&next));
        typeAt(departing.windowHandle(), "w");
        EXPECT_EQ(next.text().toStdString(), beforeTheSystem);
        EXPECT_TRUE(departing.isVisible()) << "left before the keyboard had";
        system.arrives();
        EXPECT_FALSE(departing.isVisible());
        typeAt(next.windowHandle(), "e");
        EXPECT_EQ(next.text().toStdString(), after);
    }
}

// With no window of ours to take the keyboard (the player went to another
// program), the window still leaves, once the handover has waited as long as
// it may, and the keys it held go nowhere.
TEST(HandoverAlone, AWindowNobodyTakesOverFromLeavesInTheEnd) {
    QWidget window;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    host::qt::handOverKeyboard(window, host::HeldKeys::PassOn);
    typeAt(window.windowHandle(), "q");
    const int longest = static_cast<int>(host::kLongestHandover.count());
    QTest::qWait(longest / 2);
    EXPECT_TRUE(window.isVisible()) << "gone long before the wait was over";
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window.isVisible(); }, longest));
}

}  // namespace
}  // namespace wubrik::testing
