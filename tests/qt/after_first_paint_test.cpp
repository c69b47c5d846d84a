// Work put off until a window has its first pixels: the sound module's loading.

#include "host/qt/after_first_paint.h"

#include <gtest/gtest.h>

#include <QPaintEvent>
#include <QTest>
#include <QWidget>
#include <algorithm>
#include <string>
#include <vector>

namespace wubrik::host::qt {
namespace {

class PaintLogger final : public QWidget {
public:
    explicit PaintLogger(std::vector<std::string>& log) : log_(log) { resize(200, 100); }

protected:
    void paintEvent(QPaintEvent*) override { log_.push_back("paint"); }

private:
    std::vector<std::string>& log_;
};

TEST(AfterFirstPaint, CallsOnceAfterThePaintEnds) {
    std::vector<std::string> log;
    afterFirstPaint([&] { log.push_back("call"); });
    // Events go by, none of them a paint.
    QCoreApplication::processEvents();
    QTest::qWait(50);
    EXPECT_TRUE(log.empty());

    PaintLogger window(log);
    window.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return log.size() >= 2; }, 5000));
    EXPECT_EQ(log[0], "paint");
    EXPECT_EQ(log[1], "call");

    // Later paints call nothing more.
    window.update();
    window.repaint();
    QTest::qWait(50);
    EXPECT_EQ(std::count(log.begin(), log.end(), std::string("call")), 1);
}

}  // namespace
}  // namespace wubrik::host::qt
