// The popup menu and the modal boxes as the player meets them, and what the
// game hears back.

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QDialogButtonBox>
#include <QInputDialog>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <string>
#include <vector>

#include "tests/qt/form_test.h"

namespace wubrik::testing {
namespace {

using host::MessageAnswer;
using host::MessageStyle;
using namespace game::form1;

const QPoint kSurface(300, 300);

QStringList captions(const QMenu& menu) {
    QStringList shown;
    for (const QAction* action : menu.actions()) shown << action->text();
    return shown;
}

QAction* entry(const QMenu& menu, const QString& caption) {
    for (QAction* action : menu.actions()) {
        if (action->text() == caption) return action;
    }
    ADD_FAILURE() << "no entry " << caption.toStdString();
    return nullptr;
}

// Picks caption in an open menu with the keyboard, as a player could.
void pick(QWidget& popup, const QString& caption, Qt::Key key) {
    auto* menu = qobject_cast<QMenu*>(&popup);
    ASSERT_NE(menu, nullptr);
    QAction* action = entry(*menu, caption);
    ASSERT_NE(action, nullptr);
    menu->setActiveAction(action);
    QTest::keyClick(menu, key);
}

class PopupMenu : public FormTest {
protected:
    // A right press on the surface opens the game's menu, as Form1 does.
    void SetUp() override {
        events_.onMouse = [this](int) {
            runtime_.popupMenu(mnuHelp);
            events_.log.push_back("popup returned");
        };
        open();
        QCursor::setPos(kSurface);
    }
};

class MessageBoxes : public FormTest {};
class InputBoxes : public FormTest {};

// The entries with their exact captions, Speed as a submenu, at the mouse;
// the choice reaches the game only after the handler that opened the menu.
TEST_F(PopupMenu, ChoiceArrivesAfterTheOpenerReturned) {
    QStringList top;
    QStringList speeds;
    QPoint shownAt;
    player_.whenPopup([&](QWidget& popup) {
        top = captions(*qobject_cast<QMenu*>(&popup));
        shownAt = popup.geometry().topLeft();
        pick(popup, QStringLiteral(u"速度"), Qt::Key_Right);
    });
    player_.whenPopup([&](QWidget& popup) {
        speeds = captions(*qobject_cast<QMenu*>(&popup));
        pick(popup, QStringLiteral("Level3"), Qt::Key_Return);
    });
    QTest::mouseClick(&windowHandle(), Qt::RightButton, {}, kSurface);
    EXPECT_EQ(top, (QStringList{QStringLiteral(u"使用说明"), QStringLiteral(u"时间设定"),
                                QStringLiteral(u"速度"), QStringLiteral(u"退出")}));
    EXPECT_EQ(speeds, (QStringList{"Level1", "Level2", "Level3"}));
    EXPECT_EQ(shownAt, kSurface);
    QTest::qWait(20);
    EXPECT_EQ(events_.log, (std::vector<std::string>{"load", "mouse 2", "popup returned",
                                                     "menu " + std::to_string(mnuLevel3.index)}));
}

// A menu dismissed with Esc gives the game nothing.
TEST_F(PopupMenu, DismissedMenuGivesNothing) {
    player_.whenPopup([](QWidget& popup) { QTest::keyClick(&popup, Qt::Key_Escape); });
    QTest::mouseClick(&windowHandle(), Qt::RightButton, {}, kSurface);
    QTest::qWait(20);
    EXPECT_EQ(events_.log, (std::vector<std::string>{"load", "mouse 2", "popup returned"}));
}

// A choice made while another box is open waits for that box to close and
// for its opener to return: the game never handles it inside another handler.
TEST_F(PopupMenu, ChoiceWaitsForABoxOpenedMeanwhile) {
    player_.whenPopup([](QWidget& popup) { pick(popup, QStringLiteral(u"退出"), Qt::Key_Return); });
    player_.whenModal([this](QWidget& box) {
        QTest::qWait(20);  // the queued choice is due now, and must be held back
        events_.log.push_back("box answered");
        pressButton(QMessageBox::Ok)(box);
    });
    events_.onMouse = [this](int) {
        runtime_.popupMenu(mnuHelp);
        runtime_.messageBox("wait", MessageStyle::Information, "t");
        events_.log.push_back("handler returned");
    };
    QTest::mouseClick(&windowHandle(), Qt::RightButton, {}, kSurface);
    QTest::qWait(20);
    EXPECT_EQ(events_.log,
              (std::vector<std::string>{"load", "mouse 2", "box answered", "handler returned",
                                        "menu " + std::to_string(mnuQuit.index)}));
}

// The buttons, icon and answer of each style; Esc or the close button on a
// Yes/No box is No.
TEST_F(MessageBoxes, StylesGiveTheirButtonsIconsAndAnswers) {
    open();
    struct Case {
        const char* name;
        MessageStyle style;
        BoxAnswerer::Answer answer;
        QMessageBox::StandardButtons buttons;
        QMessageBox::StandardButton defaultButton;
        QMessageBox::Icon icon;
        MessageAnswer expected;
    };
    const Case cases[] = {
        {"Yes", MessageStyle::YesNo, pressButton(QMessageBox::Yes),
         QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes, QMessageBox::NoIcon,
         MessageAnswer::Yes},
        {"No", MessageStyle::YesNo, pressButton(QMessageBox::No),
         QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes, QMessageBox::NoIcon,
         MessageAnswer::No},
        {"Esc on Yes/No", MessageStyle::YesNo, pressEscape(), QMessageBox::Yes | QMessageBox::No,
         QMessageBox::Yes, QMessageBox::NoIcon, MessageAnswer::No},
        {"closed Yes/No", MessageStyle::YesNo, closeBox(), QMessageBox::Yes | QMessageBox::No,
         QMessageBox::Yes, QMessageBox::NoIcon, MessageAnswer::No},
        {"information", MessageStyle::Information, pressButton(QMessageBox::Ok), QMessageBox::Ok,
         QMessageBox::Ok, QMessageBox::Information, MessageAnswer::Ok},
        {"exclamation", MessageStyle::Warning, pressEscape(), QMessageBox::Ok, QMessageBox::Ok,
         QMessageBox::Warning, MessageAnswer::Ok},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QMessageBox::StandardButtons buttons;
        QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        QString title;
        QAccessible::Role announcedAs = QAccessible::NoRole;
        player_.whenModal([&](QWidget& box) {
            auto& messageBox = *qobject_cast<QMessageBox*>(&box);
            announcedAs = QAccessible::queryAccessibleInterface(&box)->role();
            buttons = messageBox.standardButtons();
            defaultButton = messageBox.standardButton(messageBox.defaultButton());
            icon = messageBox.icon();
            title = messageBox.windowTitle();
            c.answer(box);
        });
        EXPECT_EQ(runtime_.messageBox("时间到,是否继续?", c.style, "打字"), c.expected);
        EXPECT_EQ(buttons, c.buttons);
        EXPECT_EQ(defaultButton, c.defaultButton);
        EXPECT_EQ(icon, c.icon);
        EXPECT_EQ(title, QStringLiteral(u"打字"));
        EXPECT_EQ(announcedAs, QAccessible::AlertMessage) << "screen readers read it out at once";
    }
}

// The instructions box: CR LF lines with their leading spaces and blank lines,
// as plain text that keeps every space.
TEST_F(MessageBoxes, LinesKeepTheirLeadingSpacesAndBlankLines) {
    open();
    constexpr std::string_view instructions =
        " Telvisk ver 1.0\r\n\r\n  a 键--开始\r\n\r\n  回车--暂停\r\n\r\n  esc --退出\r\n\r\n";
    QString shown;
    Qt::TextFormat format = Qt::RichText;
    int height = 0;
    int lineHeight = 0;
    player_.whenModal([&](QWidget& box) {
        auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        ASSERT_NE(label, nullptr);
        shown = label->text();
        format = label->textFormat();
        height = label->height();
        lineHeight = label->fontMetrics().lineSpacing();
        pressButton(QMessageBox::Ok)(box);
    });
    runtime_.messageBox(instructions, MessageStyle::Information, "关于");
    EXPECT_EQ(shown, QStringLiteral(
                         u" Telvisk ver 1.0\n\n  a 键--开始\n\n  回车--暂停\n\n  esc --退出\n\n"));
    EXPECT_EQ(format, Qt::PlainText);
    EXPECT_GE(height, 8 * lineHeight) << "every blank line takes its place";
}

// The prompt under the application's title from the form's description, with
// an empty field: the text on OK, nothing on Cancel.
TEST_F(InputBoxes, GiveTheTextOnOkAndNothingOnCancel) {
    host::FormDescription titled = game::kForm1;
    titled.applicationTitle = "Elsewhere";
    open(titled);
    QString title;
    QString prompt;
    QString initial = QStringLiteral("not read");
    player_.whenModal([&](QWidget& box) {
        auto& dialog = *qobject_cast<QInputDialog*>(&box);
        title = dialog.windowTitle();
        prompt = dialog.labelText();
        initial = dialog.textValue();
        enterText(QStringLiteral(u"张三"))(box);
    });
    EXPECT_EQ(runtime_.inputBox("输入你的名字："), "张三");
    EXPECT_EQ(title, QStringLiteral("Elsewhere"));
    EXPECT_EQ(prompt, QStringLiteral(u"输入你的名字："));
    EXPECT_EQ(initial, QString());

    player_.whenModal([](QWidget& box) {
        qobject_cast<QInputDialog*>(&box)->setTextValue(QStringLiteral("typed"));
        cancelInput()(box);
    });
    EXPECT_EQ(runtime_.inputBox("输入练习时间(分钟):"), "");
}

}  // namespace
}  // namespace wubrik::testing
