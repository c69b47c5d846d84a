// What the player's keys and mouse do in the game window: the game hears
// every typed character first, presses on the window's own surface, and
// nothing from its elements or from the boxes over it.

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QInputDialog>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <string>
#include <vector>

#include "tests/qt/form_test.h"

namespace wubrik::testing {
namespace {

using game::kForm1Elements;
using host::ElementId;
using namespace game::form1;

bool takesInputMethod(QObject& object) {
    QInputMethodQueryEvent query(Qt::ImEnabled);
    QCoreApplication::sendEvent(&object, &query);
    return query.value(Qt::ImEnabled).toBool();
}

QPoint centreOf(const QWidget& widget) {
    return widget.geometry().center();
}

class KeyPreview : public FormTest {};
class MousePresses : public FormTest {};
class KeyboardFocus : public FormTest {};

// Each character reaches the game before Text5, unchanged, so letters typed in
// play pile up in Text5 as the player knows it.
TEST_F(KeyPreview, GameHearsEachCharacterBeforeText5) {
    open();
    std::vector<std::string> text5BeforeEach;
    events_.onKey = [&](std::uint16_t) { text5BeforeEach.push_back(runtime_.text(Text5)); };
    QTest::keyClick(&windowHandle(), 'a');
    QTest::keyClick(&windowHandle(), 'b');
    QTest::keyClick(&windowHandle(), Qt::Key_Return);
    QTest::keyClick(&windowHandle(), Qt::Key_Escape);
    EXPECT_EQ(events_.log,
              (std::vector<std::string>{"load", "key 97", "key 98", "key 13", "key 27"}));
    EXPECT_EQ(text5BeforeEach, (std::vector<std::string>{"", "a", "ab", "ab"}));
    EXPECT_EQ(runtime_.text(Text5), "ab");
}

// A whole game's keys pile up in Text5 without limit, and each key still goes
// to the end of the line as the player typed it; the box itself edits only
// the last stretch, so a long game does not make every key slower.
TEST_F(KeyPreview, Text5HoldsEveryKeyOfALongGame) {
    open();
    std::string typed;
    for (int i = 0; i < 5000; ++i) typed += static_cast<char>('a' + i % 26);
    for (char c : typed) QTest::keyClick(&windowHandle(), c);
    EXPECT_EQ(runtime_.text(Text5), typed);
    auto* text5 = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(text5, nullptr);
    EXPECT_LE(text5->text().size(), 512);
    EXPECT_EQ(text5->cursorPosition(), text5->text().size());
    runtime_.setText(Text5, "x");
    EXPECT_EQ(runtime_.text(Text5), "x");
}

// Keys that type nothing give the game nothing: arrows, Shift, function keys,
// and Tab and Delete, which move the focus or edit.
TEST_F(KeyPreview, KeysWithoutACharacterGiveNone) {
    open();
    for (const Qt::Key key :
         {Qt::Key_Left, Qt::Key_Down, Qt::Key_Shift, Qt::Key_F1, Qt::Key_Tab, Qt::Key_Delete}) {
        QTest::keyClick(&windowHandle(), key);
    }
    EXPECT_EQ(events_.log, (std::vector<std::string>{"load"}));
}

// A Chinese character arrives as its UTF-16 code; the game may ignore it, but
// it must neither be lost nor break anything.
TEST_F(KeyPreview, ChineseCharacterArrivesAsItsCode) {
    open();
    QTest::sendKeyEvent(QTest::Click, &windowHandle(), Qt::Key_unknown, QStringLiteral(u"中"), {});
    EXPECT_EQ(events_.log, (std::vector<std::string>{"load", "key " + std::to_string(0x4E2D)}));
    EXPECT_EQ(runtime_.text(Text5), "中");
}

// An input method asks the focused box whether it takes its text, and a
// Chinese one left on takes every key a box says yes to before the window
// sees it. So every box of the game window says no, and drops what an input
// method sends it all the same (left over from a prompt that closed half-way
// through a word); the name prompt says yes, so names can be typed in Chinese.
TEST_F(KeyPreview, BoxesRefuseInputMethodsThePromptTakesThem) {
    bool promptTakesInputMethod = false;
    player_.whenModal([&](QWidget& box) {
        auto* field = box.findChild<QLineEdit*>();
        ASSERT_NE(field, nullptr);
        promptTakesInputMethod = takesInputMethod(*field);
        enterText(QStringLiteral("Ann"))(box);
    });
    events_.onLoad = [&] { runtime_.inputBox("输入你的名字："); };
    open();
    EXPECT_TRUE(promptTakesInputMethod);
    ASSERT_NE(QGuiApplication::focusObject(), nullptr);
    EXPECT_FALSE(takesInputMethod(*QGuiApplication::focusObject()));
    for (int i = 0; i < static_cast<int>(kForm1Elements.size()); ++i) {
        if (kForm1Elements[i].kind != host::ElementKind::TextBox) continue;
        SCOPED_TRACE(kForm1Elements[i].name);
        QWidget& box = widget(ElementId{i});
        EXPECT_FALSE(takesInputMethod(box));
        const std::string before = runtime_.text(ElementId{i});
        QInputMethodEvent preedit(QStringLiteral("zhang"), {});
        QCoreApplication::sendEvent(&box, &preedit);
        QInputMethodEvent commit;
        commit.setCommitString(QStringLiteral(u"张"));
        QCoreApplication::sendEvent(&box, &commit);
        EXPECT_EQ(runtime_.text(ElementId{i}), before);
    }
    EXPECT_EQ(events_.log, (std::vector<std::string>{"load"}));
}

// Typing into the name prompt is typing into the prompt, not into the game.
TEST_F(KeyPreview, KeysInABoxDoNotReachTheGame) {
    std::string answer;
    player_.whenModal([](QWidget& box) {
        QTest::keyClick(box.windowHandle(), 'x');
        QTest::keyClick(box.windowHandle(), Qt::Key_Return);
    });
    events_.onLoad = [&] { answer = runtime_.inputBox("输入你的名字："); };
    open();
    EXPECT_EQ(answer, "x");
    EXPECT_EQ(events_.log, (std::vector<std::string>{"load"}));
}

// Left 1, right 2, middle 4 on the window's own surface; nothing on a label or
// the picture, which in Qt would pass the press on to the window beneath.
TEST_F(MousePresses, OnlyTheSurfaceTellsTheGame) {
    open();
    struct Case {
        const char* where;
        Qt::MouseButton button;
        QPoint at;
        std::vector<std::string> expected;
    };
    const QPoint surface(1000, 700);
    const Case cases[] = {
        {"surface, left", Qt::LeftButton, surface, {"mouse 1"}},
        {"surface, right", Qt::RightButton, surface, {"mouse 2"}},
        {"surface, middle", Qt::MiddleButton, surface, {"mouse 4"}},
        {"heading label", Qt::RightButton, centreOf(widget(Label6)), {}},
        {"sunken label", Qt::LeftButton, centreOf(widget(Label11)), {}},
        {"picture", Qt::RightButton, centreOf(widget(Picture1)), {}},
        {"where the hidden letter is",
         Qt::RightButton,
         widget(Label1).geometry().topLeft() + QPoint(5, 5),
         {"mouse 2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        events_.log.clear();
        QTest::mouseClick(&windowHandle(), c.button, {}, c.at);
        EXPECT_EQ(events_.log, c.expected);
    }
}

// A text box keeps its own editing menu, and the game hears nothing of it.
TEST_F(MousePresses, TextBoxKeepsItsOwnMenu) {
    open();
    bool editMenuShown = false;
    player_.whenPopup([&](QWidget& popup) {
        editMenuShown = qobject_cast<QMenu*>(&popup) != nullptr;
        popup.close();
    });
    QTest::mouseClick(&windowHandle(), Qt::RightButton, {}, centreOf(widget(Text3)));
    EXPECT_TRUE(QTest::qWaitFor([&] { return player_.unanswered() == 0; }, 2000));
    EXPECT_TRUE(editMenuShown);
    EXPECT_EQ(events_.log, (std::vector<std::string>{"load"}));
}

TEST_F(KeyboardFocus, Text5HasTheKeyboardWhenTheWindowOpens) {
    open();
    EXPECT_EQ(QApplication::focusWidget(), &widget(Text5));
}

// Tab walks Text5, Text1 ... Text4, Picture1 and round again; never a label,
// and the game hears no character.
TEST_F(KeyboardFocus, TabFollowsTheTabIndexAndSkipsLabels) {
    open();
    std::vector<QString> visited;
    for (int i = 0; i < 6; ++i) {
        QTest::keyClick(&windowHandle(), Qt::Key_Tab);
        visited.push_back(QApplication::focusWidget() ? QApplication::focusWidget()->objectName()
                                                      : QString());
    }
    EXPECT_EQ(visited,
              (std::vector<QString>{"Text1", "Text2", "Text3", "Text4", "Picture1", "Text5"}));
    for (int i = 0; i < static_cast<int>(kForm1Elements.size()); ++i) {
        if (kForm1Elements[i].kind == host::ElementKind::Label) {
            EXPECT_EQ(widget(ElementId{i}).focusPolicy(), Qt::NoFocus) << kForm1Elements[i].name;
        }
    }
    EXPECT_EQ(events_.log, (std::vector<std::string>{"load"}));
}

// After a restart the new window has Text5 focused again, even if the player
// had tabbed away in the old one.
TEST_F(KeyboardFocus, Text5HasTheKeyboardAgainAfterAReopen) {
    open();
    QTest::keyClick(&windowHandle(), Qt::Key_Tab);
    ASSERT_NE(QApplication::focusWidget(), &widget(Text5));
    runtime_.close();
    runtime_.show(game::kForm1, events_);
    // The old window leaves once the new one has the keyboard.
    ASSERT_TRUE(QTest::qWaitFor([] { return openFormWindows().size() == 1; }, 1000));
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window()));
    EXPECT_EQ(QApplication::focusWidget(), &widget(Text5));
}

}  // namespace
}  // namespace wubrik::testing
