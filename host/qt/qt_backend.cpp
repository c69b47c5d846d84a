#include "host/qt/qt_backend.h"

#include <QApplication>
#include <QCursor>
#include <chrono>

#include "host/qt/fonts.h"
#include "host/qt/form_window.h"
#include "host/qt/modal_boxes.h"
#include "host/qt/popup_menu.h"
#include "host/qt/text.h"
#include "host/stray_key_guard.h"

namespace wubrik::host::qt {
namespace {

// Every window the session hands back was built here.
QWidget* widgetOf(host::WindowBackend* owner) {
    return static_cast<FormWindow*>(owner);
}

}  // namespace

QtBackend::QtBackend() {
    installSongSubstitutes();
    // The game window hides while it is rebuilt and boxes come and go meanwhile;
    // none of that may end the program, which ends only through its own end.
    QGuiApplication::setQuitOnLastWindowClosed(false);
    // A steady caret: a blinking one wakes the program twice a second for
    // nothing the game needs, while the player watches the falling letter.
    QApplication::setCursorFlashTime(0);
    clock_.setSingleShot(true);
    clock_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&clock_, &QTimer::timeout, [this] {
        if (input_) input_->clockReached();
    });
}

QtBackend::~QtBackend() = default;

void QtBackend::attach(host::BackendInput& input) {
    input_ = &input;
}

std::unique_ptr<host::WindowBackend> QtBackend::buildWindow(const host::FormDescription& form) {
    auto window = std::make_unique<FormWindow>(form, *input_);
    // The boxes, the name prompt before the window shows included, take it from here.
    QApplication::setWindowIcon(window->windowIcon());
    return window;
}

std::optional<host::MenuId> QtBackend::choosePopupEntry(const host::FormDescription& form,
                                                        host::MenuId menu,
                                                        host::WindowBackend* owner) {
    return qt::choosePopupEntry(form.menu, menu, QCursor::pos(), widgetOf(owner));
}

host::MessageAnswer QtBackend::showMessage(const host::MessageRequest& request,
                                           host::WindowBackend* owner) {
    const auto guard =
        request.guardStrayKeys ? std::make_optional(host::kStrayKeyGuard) : std::nullopt;
    return showMessageBox(widgetOf(owner), request.text, request.style, request.title, guard);
}

std::optional<std::string> QtBackend::askForText(std::string_view prompt, std::string_view title,
                                                 host::WindowBackend* owner) {
    const auto answer = qt::askForText(widgetOf(owner), prompt, toQString(title));
    return answer ? std::optional(toUtf8(*answer)) : std::nullopt;
}

void QtBackend::post(std::function<void()> task) {
    QMetaObject::invokeMethod(&postbox_, std::move(task), Qt::QueuedConnection);
}

host::TimePoint QtBackend::now() const {
    return std::chrono::steady_clock::now();
}

void QtBackend::wakeAt(std::optional<host::TimePoint> moment) {
    if (!moment) {
        clock_.stop();
        return;
    }
    // Whole milliseconds, rounded up: a wake-up a little late finds the tick
    // due, one a little early would find nothing.
    const auto wait = std::chrono::ceil<std::chrono::milliseconds>(*moment - now());
    clock_.start(std::max(wait, std::chrono::milliseconds::zero()));
}

}  // namespace wubrik::host::qt
