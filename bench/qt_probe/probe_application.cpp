/*
 * Passes each event on to Qt and, around that call, timestamps a key's arrival, the expected
 * widget's paint and the flush after it. Call expect() before sending the key, since it clears the
 * flags that Session::settle() waits on.
 */
#include "bench/qt_probe/probe_application.h"

namespace wubrik::bench::probe {

void ProbeApplication::expect(QWidget* widget) {
    target = widget;
    targetPainted = false;
    flushed = false;
}

bool ProbeApplication::notify(QObject* receiver, QEvent* event) {
    if (!counting) return observe(receiver, event);
    // Copied before dispatch, because handling an event may destroy its receiver.
    std::string name = receiver->metaObject()->className();
    if (!receiver->objectName().isEmpty())
        name.append(" ").append(receiver->objectName().toStdString());
    const int type = static_cast<int>(event->type());
    const auto from = Clock::now();
    const bool result = observe(receiver, event);
    Handled& h = handled[{name, type}];
    ++h.count;
    h.ms += msSince(from, Clock::now());
    return result;
}

bool ProbeApplication::observe(QObject* receiver, QEvent* event) {
    const QEvent::Type type = event->type();
    // Stamped before dispatch, so the key handler's own time counts towards the latency.
    if (type == QEvent::KeyPress && receiver == gameWindow) keyAt = Clock::now();
    const bool result = QApplication::notify(receiver, event);
    if (type == QEvent::Paint && receiver == target && target) {
        targetPainted = true;
        targetPaintedAt = Clock::now();
    } else if (type == QEvent::UpdateRequest && targetPainted && !flushed &&
               (receiver == gameWidget || receiver == gameWindow)) {
        // The paint normally runs nested inside this UpdateRequest, so targetPainted is already
        // set when the request returns.
        flushed = true;
        flushedAt = Clock::now();
    }
    return result;
}

ProbeApplication* probeApp() {
    return static_cast<ProbeApplication*>(QCoreApplication::instance());
}

}  // namespace wubrik::bench::probe
