/*
 * Delays a call through Qt's event queue: post() queues one low-priority event to this object, and
 * event() makes the call when it arrives.
 */
#include "host/pulse_sound/after_repaints.h"

#include <QCoreApplication>
#include <utility>

namespace wubrik::host::pulse_sound {
namespace {

// Below the priority Qt posts a widget's repaint at.
constexpr int kAfterRepaintPriority = Qt::LowEventPriority - 1;
const QEvent::Type kAfterRepaintsEvent = static_cast<QEvent::Type>(QEvent::registerEventType());

}  // namespace

void AfterRepaints::post() {
    if (std::exchange(posted_, true)) return;
    QCoreApplication::postEvent(this, new QEvent(kAfterRepaintsEvent), kAfterRepaintPriority);
}

bool AfterRepaints::event(QEvent* event) {
    if (event->type() != kAfterRepaintsEvent) return QObject::event(event);
    // Cleared before the call, so that a post() made during it queues another run.
    posted_ = false;
    call_();
    return true;
}

}  // namespace wubrik::host::pulse_sound
