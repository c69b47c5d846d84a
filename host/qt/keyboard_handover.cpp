#include "host/qt/keyboard_handover.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <memory>
#include <vector>

namespace wubrik::host::qt {
namespace {

bool isInput(QEvent::Type type) {
    switch (type) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::Shortcut:
        case QEvent::InputMethod:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::Wheel:
        case QEvent::ContextMenu:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::Close:
            return true;
        default:
            return false;
    }
}

// Lives as a child of the application from the handover until the window
// hides or is deleted.
class Handover final : public QObject {
public:
    Handover(QWidget& window, HeldKeys keys)
        : QObject(QCoreApplication::instance()), window_(&window), keys_(keys) {
        QCoreApplication::instance()->installEventFilter(this);
        connect(&window, &QObject::destroyed, this, [this] { finish(nullptr); });
        connect(qGuiApp, &QGuiApplication::focusWindowChanged, this, &Handover::focusMoved);
        giveUp_.setSingleShot(true);
        connect(&giveUp_, &QTimer::timeout, this, [this] { finish(nullptr); });
        giveUp_.start(kLongestHandover);
        // A window that is not on the screen has no keyboard to hand over; nor
        // has one whose successor already holds it.
        if (!window.isVisible()) {
            finish(nullptr);
        } else if (QWindow* focus = QGuiApplication::focusWindow(); focus && !departing(focus)) {
            finish(focus);
        }
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (done_ || !isInput(event->type())) return false;
        // Qt gives a key first to the top-level window, then to the focused
        // widget: holding it there holds it once.
        const bool key = event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease;
        if (!departing(watched)) {
            // A key for another window of ours: it has the keyboard, whether
            // or not Qt has said so yet (on Wayland it says so a round trip
            // later). The held keys go first.
            auto* window = qobject_cast<QWindow*>(watched);
            if (key && window) finish(window);
            return false;
        }
        if (key && keys_ == HeldKeys::PassOn && watched == window_->windowHandle()) {
            held_.emplace_back(static_cast<QKeyEvent*>(event->clone()));
        }
        return true;
    }

private:
    bool departing(const QObject* object) const {
        if (!window_) return false;
        if (object == window_->windowHandle()) return true;
        const auto* widget = qobject_cast<const QWidget*>(object);
        return widget && (widget == window_ || window_->isAncestorOf(widget));
    }

    void focusMoved(QWindow* focus) {
        // No window at all is what X11 and Wayland report for a moment while
        // the keyboard moves from one of ours to the next.
        if (focus && !departing(focus)) finish(focus);
    }

    void finish(QWindow* taker) {
        if (done_) return;
        done_ = true;
        giveUp_.stop();
        QCoreApplication::instance()->removeEventFilter(this);
        if (taker) {
            for (const auto& key : held_) QCoreApplication::sendEvent(taker, key.get());
        }
        held_.clear();
        if (window_) window_->hide();
        deleteLater();
    }

    QPointer<QWidget> window_;
    HeldKeys keys_;
    bool done_ = false;
    std::vector<std::unique_ptr<QKeyEvent>> held_;
    QTimer giveUp_;
};

}  // namespace

void handOverKeyboard(QWidget& window, HeldKeys keys) {
    new Handover(window, keys);  // owned by the application
}

}  // namespace wubrik::host::qt
