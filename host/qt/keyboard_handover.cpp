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
    Handover(QWidget& window, HeldKeys keys, const KeyboardArrivalWatch& watchArrival)
        : QObject(QCoreApplication::instance()), window_(&window), keys_(keys) {
        QCoreApplication::instance()->installEventFilter(this);
        connect(&window, &QObject::destroyed, this, &Handover::end);
        connect(qGuiApp, &QGuiApplication::focusWindowChanged, this, &Handover::focusMoved);
        giveUp_.setSingleShot(true);
        connect(&giveUp_, &QTimer::timeout, this, &Handover::end);
        giveUp_.start(kLongestHandover);
        // A window that is not on the screen has no keyboard to hand over.
        if (!window.isVisible() || !window.windowHandle()) {
            end();
            return;
        }
        arrival_ = watchArrival(*window.windowHandle(), [this] {
            arrived_ = true;
            endOnceArrived();
        });
        if (!arrival_) arrived_ = true;
        // Nor has one whose successor holds it already.
        if (QWindow* focus = QGuiApplication::focusWindow(); focus && !departing(focus)) {
            takenBy(focus);
        }
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (ended_ || !isInput(event->type())) return false;
        // Qt gives a key first to the top-level window, then to the focused
        // widget: holding it there holds it once.
        const bool key = event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease;
        if (!departing(watched)) {
            // A key for another window of ours: it has the keyboard, whether
            // or not Qt has said so yet (on Wayland it says so a round trip
            // later). The held keys go first.
            auto* window = qobject_cast<QWindow*>(watched);
            if (key && window) takenBy(window);
            return false;
        }
        if (key && keys_ == HeldKeys::PassOn && watched == window_->windowHandle()) {
            // Once the next window has the keyboard in Qt's eyes, one the
            // window system still gives to this one goes straight on to it.
            if (taker_) {
                QCoreApplication::sendEvent(taker_, event);
            } else {
                held_.emplace_back(static_cast<QKeyEvent*>(event->clone()));
            }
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
        if (focus && !departing(focus)) takenBy(focus);
    }

    // Qt's word that the keyboard is the taker's: the held keys go there.
    void takenBy(QWindow* taker) {
        if (ended_ || taker_) return;
        taker_ = taker;
        for (const auto& key : held_) QCoreApplication::sendEvent(taker, key.get());
        held_.clear();
        endOnceArrived();
    }

    // The window leaves only once the window system too has moved the
    // keyboard: until then it may still give keys to this window.
    void endOnceArrived() {
        if (taker_ && arrived_) end();
    }

    void end() {
        if (ended_) return;
        ended_ = true;
        giveUp_.stop();
        QCoreApplication::instance()->removeEventFilter(this);
        arrival_.reset();
        held_.clear();
        if (window_) window_->hide();
        deleteLater();
    }

    QPointer<QWidget> window_;
    HeldKeys keys_;
    std::unique_ptr<QObject> arrival_;
    bool arrived_ = false;
    QPointer<QWindow> taker_;
    bool ended_ = false;
    std::vector<std::unique_ptr<QKeyEvent>> held_;
    QTimer giveUp_;
};

}  // namespace

void handOverKeyboard(QWidget& window, HeldKeys keys, const KeyboardArrivalWatch& watchArrival) {
    new Handover(window, keys, watchArrival);  // owned by the application
}

}  // namespace wubrik::host::qt
