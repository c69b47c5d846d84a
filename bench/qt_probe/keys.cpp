#include <random>
#include <vector>

#include "bench/qt_probe/clock.h"
#include "bench/qt_probe/json.h"
#include "bench/qt_probe/measurements.h"
#include "bench/qt_probe/probe_application.h"

namespace wubrik::bench::probe {

// Key to screen: from the key reaching the game window to the end of the flush
// that carries the changed widget, the score box for a hit and the typing line
// for a miss. The fall runs at its starting speed meanwhile, as in a game.
int measureKeys(Session& session, int count) {
    auto* app = probeApp();
    QWidget* score = child(session.widget, "Text4");
    QWidget* typing = child(session.widget, "Text5");
    std::mt19937 pause(42);
    std::vector<double> hitPaint, hitFlush, missPaint, missFlush;
    int lost = 0;
    for (int i = 0; i < count * 2; ++i) {
        runFor(15 + pause() % 20);  // off the fall's rhythm
        const bool hit = i % 2 == 0;
        app->expect(hit ? score : typing);
        session.key(hit ? session.shownLetter() : session.missLetter());
        if (!session.settle()) {
            ++lost;
            continue;
        }
        auto& paint = hit ? hitPaint : missPaint;
        auto& flush = hit ? hitFlush : missFlush;
        paint.push_back(msSince(app->keyAt, app->targetPaintedAt));
        flush.push_back(msSince(app->keyAt, app->flushedAt));
        app->expect(nullptr);
    }
    Json json;
    json.add("what", std::string("keys"))
        .add("platform", QGuiApplication::platformName().toStdString());
    json.add("sound", std::string(kWithSound ? "WavePlayer" : "none")).add("lost", lost);
    json.summary("hit_paint_ms", hitPaint).summary("hit_screen_ms", hitFlush);
    json.summary("miss_paint_ms", missPaint).summary("miss_screen_ms", missFlush);
    json.print();
    return 0;
}

}  // namespace wubrik::bench::probe
