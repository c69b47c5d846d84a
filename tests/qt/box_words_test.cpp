// What the player reads on the boxes and what the boxes take from the keys:
// Qt's standard buttons in the player's language, the game's icon on every
// box, and no answer from keys typed for the game.

#include <QApplication>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <chrono>
#include <string>

#include "host/qt/modal_boxes.h"
#include "host/qt/qt_translations.h"
#include "host/stray_key_guard.h"
#include "tests/qt/form_test.h"

namespace wubrik::testing {
namespace {

using host::MessageAnswer;
using host::MessageStyle;
using namespace game::form1;

// The buttons' texts as drawn: without the mnemonic's ampersand.
QStringList buttonTexts(const QWidget& box) {
    QStringList texts;
    const auto* buttons = box.findChild<QDialogButtonBox*>();
    if (!buttons) return texts;
    for (const QAbstractButton* button : buttons->buttons()) {
        texts << button->text().remove(QLatin1Char('&'));
    }
    texts.sort();
    return texts;
}

// Runs show() with the first box that opens answered by answer(box).
template <typename Show, typename Answer>
void whenItShows(Show show, Answer answer) {
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget* box = openBox();
        if (!box || !box->isVisible()) return;
        poll.stop();
        answer(*box);
    });
    poll.start(5);
    show();
}

struct LanguageCase {
    const char* locale;
    QStringList yesNo;     // sorted
    QStringList okCancel;  // sorted
};

// Under a Chinese locale the standard buttons read as the desktop's other
// programs read; under C, Qt's English. The game's own words stay as given.
TEST(BoxWords, StandardButtonsInThePlayersLanguage) {
    const LanguageCase cases[] = {
        {"C", {"No", "Yes"}, {"Cancel", "OK"}},
        {"zh_CN",
         {QStringLiteral(u"否(N)"), QStringLiteral(u"是(Y)")},
         {QStringLiteral(u"取消"), QStringLiteral(u"确定")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.locale);
        const host::qt::QtTranslations translations{QLocale(QString::fromLatin1(c.locale))};
        if (QLocale(QString::fromLatin1(c.locale)).language() == QLocale::Chinese) {
            ASSERT_TRUE(translations.loaded()) << "Qt's translations are not installed";
        }
        QStringList yesNo;
        QString text;
        whenItShows(
            [] {
                host::qt::showMessageBox(nullptr, "时间到,是否继续?", MessageStyle::YesNo, "打字");
            },
            [&](QWidget& box) {
                yesNo = buttonTexts(box);
                text = qobject_cast<QMessageBox*>(&box)->text();
                qobject_cast<QMessageBox*>(&box)->button(QMessageBox::No)->click();
            });
        QStringList okCancel;
        whenItShows([] { host::qt::askForText(nullptr, "输入你的名字：", "Wubrik"); },
                    [&](QWidget& box) {
                        okCancel = buttonTexts(box);
                        qobject_cast<QDialog*>(&box)->reject();
                    });
        EXPECT_EQ(yesNo, c.yesNo);
        EXPECT_EQ(okCancel, c.okCancel);
        EXPECT_EQ(text, QStringLiteral(u"时间到,是否继续?"));
    }
}

class BoxIcons : public FormTest {};

// The name prompt before the window shows, and every box after, carries the
// form's icon, as the window does.
TEST_F(BoxIcons, EveryBoxCarriesTheFormsIcon) {
    std::vector<qint64> boxIcons;
    const auto note = [&](QWidget& box) {
        boxIcons.push_back(box.windowIcon().isNull() ? 0 : box.windowIcon().cacheKey());
    };
    events_.onLoad = [&] {
        whenItShows([&] { runtime_.inputBox("输入你的名字："); },
                    [&](QWidget& box) {
                        note(box);
                        qobject_cast<QDialog*>(&box)->reject();
                    });
    };
    open();
    whenItShows([&] { runtime_.messageBox("关于", MessageStyle::Information, "关于"); },
                [&](QWidget& box) {
                    note(box);
                    qobject_cast<QDialog*>(&box)->accept();
                });
    const qint64 windowIcon = window().windowIcon().cacheKey();
    ASSERT_FALSE(window().windowIcon().isNull());
    EXPECT_EQ(boxIcons, (std::vector<qint64>{windowIcon, windowIcon}));
}

class StrayKeys : public FormTest {
protected:
    // Opens the form and makes the fall timer tick soon: the box a tick
    // shows is the one a timed game's end shows.
    void SetUp() override {
        open();
        runtime_.setTimerInterval(Timer2, 10);
    }

    // The answer to a Yes/No box shown by the next tick, and how long after
    // its showing the answer came; shownMs() tells the answer how long the
    // box has been open.
    template <typename Answer>
    std::pair<MessageAnswer, qint64> askAtTick(Answer answer) {
        MessageAnswer result{};
        qint64 answeredAfterMs = -1;
        bool asked = false;
        events_.onTick = [&](host::TimerId) {
            if (std::exchange(asked, true)) return;
            whenItShows(
                [&] {
                    shown_.start();
                    result = runtime_.messageBox("时间到,是否继续?", MessageStyle::YesNo, "打字");
                    answeredAfterMs = shown_.elapsed();
                },
                answer);
        };
        EXPECT_TRUE(QTest::qWaitFor([&] { return answeredAfterMs >= 0; }, 5000));
        events_.onTick = nullptr;
        return {result, answeredAfterMs};
    }

    qint64 shownMs() const { return shown_.elapsed(); }

private:
    QElapsedTimer shown_;
};

// Types a key into the box, where the keyboard focus is in it.
void type(QWidget& box, Qt::Key key) {
    QTest::keyClick(box.focusWidget() ? box.focusWidget() : &box, key);
}

// Keys typed on through the question's showing answer nothing, Y, N, Esc and
// Enter alike; once the guard is over a key answers as before.
TEST_F(StrayKeys, ATicksBoxTakesNoKeyUntilTheGuardIsOver) {
    const auto guardMs = std::chrono::milliseconds(host::kStrayKeyGuard).count();
    bool openAfterTheBurst = false;
    bool openLate = false;
    qint64 lateKeyMs = 0;
    const auto [answer, afterMs] = askAtTick([&](QWidget& box) {
        for (const Qt::Key key :
             {Qt::Key_N, Qt::Key_Y, Qt::Key_Escape, Qt::Key_Return, Qt::Key_Space}) {
            type(box, key);
        }
        openAfterTheBurst = box.isVisible();
        EXPECT_TRUE(QTest::qWaitFor([&] { return shownMs() >= guardMs - 150; }));
        lateKeyMs = shownMs();
        type(box, Qt::Key_N);
        openLate = box.isVisible();
        EXPECT_TRUE(QTest::qWaitFor([&] { return shownMs() >= guardMs + 50; }));
        type(box, Qt::Key_N);
    });
    EXPECT_TRUE(openAfterTheBurst);
    // A loaded machine may wake the test late; the key is then no longer early.
    EXPECT_TRUE(openLate || lateKeyMs >= guardMs) << "a key " << lateKeyMs << " ms in answered";
    EXPECT_EQ(answer, MessageAnswer::No);
    EXPECT_GE(afterMs, guardMs);
}

// A click is no stray key: it answers at once.
TEST_F(StrayKeys, AClickAnswersAtOnce) {
    const auto [answer, afterMs] = askAtTick([](QWidget& box) {
        QTest::mouseClick(qobject_cast<QMessageBox*>(&box)->button(QMessageBox::No),
                          Qt::LeftButton);
    });
    EXPECT_EQ(answer, MessageAnswer::No);
    EXPECT_LT(afterMs, std::chrono::milliseconds(host::kStrayKeyGuard).count());
}

// A box the player asked for (here from a mouse press) takes its keys at once.
TEST_F(StrayKeys, ABoxThePlayerAskedForTakesKeysAtOnce) {
    MessageAnswer answer{};
    events_.onMouse = [&](int) {
        whenItShows([&] { answer = runtime_.messageBox("q", MessageStyle::YesNo, "t"); },
                    [](QWidget& box) { type(box, Qt::Key_Y); });
    };
    QTest::mouseClick(&windowHandle(), Qt::LeftButton, {}, QPoint(300, 300));
    EXPECT_EQ(answer, MessageAnswer::Yes);
}

}  // namespace
}  // namespace wubrik::testing
