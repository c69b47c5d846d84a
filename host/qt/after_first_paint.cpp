#include "host/qt/after_first_paint.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <utility>

namespace wubrik::host::qt {
namespace {

// Sees every event on its way; at the first paint it queues the call, which
// the event loop reaches once this paint and its flush are done, and goes.
class FirstPaintWatch final : public QObject {
public:
    explicit FirstPaintWatch(std::function<void()> call)
        : QObject(QCoreApplication::instance()), call_(std::move(call)) {
        QCoreApplication::instance()->installEventFilter(this);
    }

    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::Paint || !call_) return false;
        QCoreApplication::instance()->removeEventFilter(this);
        QMetaObject::invokeMethod(
            this,
            [this] {
                std::exchange(call_, nullptr)();
                deleteLater();
            },
            Qt::QueuedConnection);
        return false;
    }

private:
    std::function<void()> call_;
};

}  // namespace

void afterFirstPaint(std::function<void()> call) {
    new FirstPaintWatch(std::move(call));  // owned by the application
}

}  // namespace wubrik::host::qt
