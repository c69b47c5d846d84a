// The real game on the real runtime: start-up, the first hit, the falling
// letter and a menu choice, as a player meets them.

#include <QMenu>
#include <QTest>
#include <filesystem>
#include <vector>

#include "game/form1.h"
#include "tests/qt/form_test.h"

namespace wubrik::testing {
namespace {

using namespace game::form1;

// Remembers what it was asked to play.
class FakeSoundPlayer final : public host::SoundPlayer {
public:
    std::vector<std::filesystem::path> played;
    void play(const std::filesystem::path& wavFile) override { played.push_back(wavFile); }
};

class RealGame : public ::testing::Test {
protected:
    void start(const QString& name) {
        player_.whenModal(enterText(name));
        form_.show();
        ASSERT_EQ(openFormWindows().size(), 1u);
        window_ = openFormWindows().front();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window_));
    }

    FakeSoundPlayer sound_;
    host::SystemServices services_{host::qt::serviceParts(sound_, host::ProgramLayout::portable())};
    host::qt::QtBackend backend_;
    host::FormSession runtime_{backend_, services_};
    game::Form1 form_{runtime_, services_};
    BoxAnswerer player_;
    host::qt::FormWindow* window_ = nullptr;
};

// The name prompt comes first; the window then shows the record (none yet:
// 0 and no holder) and the player's name.
TEST_F(RealGame, StartsWithTheNamePrompt) {
    start(QStringLiteral(u"张三"));
    EXPECT_EQ(runtime_.text(Text1), "0");
    EXPECT_EQ(runtime_.text(Text2), "");
    EXPECT_EQ(runtime_.text(Text3), "张三");
    EXPECT_EQ(runtime_.text(Text4), "");
    EXPECT_FALSE(runtime_.visible(Label1));
}

// Typing the first letter scores 10 with the sound from the program's folder,
// brings a new letter, and the letter starts to fall; the typed letter stays
// in Text5.
TEST_F(RealGame, FirstHitScoresAndTheLetterFalls) {
    start(QStringLiteral("Ann"));
    QTest::keyClick(window_->windowHandle(), 'a');
    EXPECT_EQ(runtime_.text(Text4), "10");
    EXPECT_EQ(runtime_.text(Text5), "a");
    EXPECT_EQ(sound_.played,
              (std::vector<std::filesystem::path>{services_.filesFolder() / "fire.wav"}));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return runtime_.visible(Label1) && runtime_.top(Label1) > 160; }, 2000));
    EXPECT_EQ(runtime_.text(Label1).size(), 1u);
}

// A speed chosen from the right-click menu reaches the game and sets the
// fall's period on the next key.
TEST_F(RealGame, MenuChoiceSetsTheSpeed) {
    start(QStringLiteral("Ann"));
    player_.whenPopup([](QWidget& popup) {
        auto& menu = *qobject_cast<QMenu*>(&popup);
        menu.setActiveAction(menu.actions().at(2));
        QTest::keyClick(&menu, Qt::Key_Right);
    });
    player_.whenPopup([](QWidget& popup) {
        auto& menu = *qobject_cast<QMenu*>(&popup);
        menu.setActiveAction(menu.actions().at(0));
        QTest::keyClick(&menu, Qt::Key_Return);
    });
    QTest::mouseClick(window_->windowHandle(), Qt::RightButton, {}, QPoint(1000, 700));
    ASSERT_TRUE(QTest::qWaitFor([&] { return form_.speed == 300; }, 1000));
    QTest::keyClick(window_->windowHandle(), 'q');
    EXPECT_EQ(runtime_.timerInterval(Timer2), 300);
}

}  // namespace
}  // namespace wubrik::testing
