#include "host/qt/qt_runtime.h"

#include <QApplication>
#include <QCoreApplication>
#include <QCursor>
#include <QFile>
#include <QLocale>
#include <QTime>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <utility>

#include "host/qt/fonts.h"
#include "host/qt/form_window.h"
#include "host/qt/modal_boxes.h"
#include "host/qt/popup_menu.h"
#include "host/qt/text.h"
#include "host/qt/time_of_day.h"
#include "host/stray_key_guard.h"

namespace wubrik::host::qt {

// Counts a modal wait; when the last one ends, menu choices held back during
// it are queued again, to follow the handler that opened the box.
class QtRuntime::ModalScope {
public:
    explicit ModalScope(QtRuntime& runtime) : runtime_(runtime) { ++runtime_.modalDepth_; }
    ~ModalScope() {
        if (--runtime_.modalDepth_ > 0) return;
        for (const auto entry : std::exchange(runtime_.heldMenuClicks_, {})) {
            runtime_.postMenuClick(entry);
        }
    }
    ModalScope(const ModalScope&) = delete;
    ModalScope& operator=(const ModalScope&) = delete;

private:
    QtRuntime& runtime_;
};

QtRuntime::QtRuntime(host::SoundPlayer& sound, host::ProgramLayout layout)
    : sound_(sound), layout_(layout) {
    installSongSubstitutes();
    // The game window hides while it is rebuilt and boxes come and go meanwhile;
    // none of that may end the program, which ends only through end().
    QGuiApplication::setQuitOnLastWindowClosed(false);
    // A steady caret: a blinking one wakes the program twice a second for
    // nothing the game needs, while the player watches the falling letter.
    QApplication::setCursorFlashTime(0);
}

QtRuntime::~QtRuntime() = default;

void QtRuntime::show(const host::FormDescription& form, host::FormEvents& events) {
    if (window_) close();
    form_ = &form;
    events_ = &events;
    window_ = std::make_unique<FormWindow>(form, static_cast<WindowListener&>(*this));
    // The boxes, the name prompt before the window shows included, take it from here.
    QApplication::setWindowIcon(window_->windowIcon());
    const FormWindow* built = window_.get();
    events.load();
    // load() may have closed the window or opened another one.
    if (window_.get() == built) window_->open();
}

void QtRuntime::close() {
    if (!window_) return;
    window_->shut();
    // The caller may be a handler of this window's own timer, still on the
    // stack: the window goes once control is back in the event loop.
    window_.release()->deleteLater();
}

FormElement* QtRuntime::element(host::ElementId id) const {
    return window_ ? window_->element(id) : nullptr;
}

FormTimer* QtRuntime::timer(host::TimerId id) const {
    return window_ ? window_->timer(id) : nullptr;
}

std::string QtRuntime::text(host::ElementId id) const {
    const FormElement* e = element(id);
    return e ? toUtf8(e->text()) : std::string();
}

void QtRuntime::setText(host::ElementId id, std::string_view text) {
    if (FormElement* e = element(id)) e->setText(toQString(text));
}

bool QtRuntime::visible(host::ElementId id) const {
    const FormElement* e = element(id);
    return e && e->visible();
}

void QtRuntime::setVisible(host::ElementId id, bool visible) {
    if (FormElement* e = element(id)) e->setVisible(visible);
}

bool QtRuntime::enabled(host::ElementId id) const {
    const FormElement* e = element(id);
    return e && e->enabled();
}

void QtRuntime::setEnabled(host::ElementId id, bool enabled) {
    if (FormElement* e = element(id)) e->setEnabled(enabled);
}

int QtRuntime::left(host::ElementId id) const {
    const FormElement* e = element(id);
    return e ? e->left() : 0;
}

void QtRuntime::setLeft(host::ElementId id, int twips) {
    if (FormElement* e = element(id)) e->setLeft(twips);
}

int QtRuntime::top(host::ElementId id) const {
    const FormElement* e = element(id);
    return e ? e->top() : 0;
}

void QtRuntime::setTop(host::ElementId id, int twips) {
    if (FormElement* e = element(id)) e->setTop(twips);
}

bool QtRuntime::timerEnabled(host::TimerId id) const {
    const FormTimer* t = timer(id);
    return t && t->enabled();
}

void QtRuntime::setTimerEnabled(host::TimerId id, bool enabled) {
    if (FormTimer* t = timer(id)) t->setEnabled(enabled);
}

int QtRuntime::timerInterval(host::TimerId id) const {
    const FormTimer* t = timer(id);
    return t ? t->interval() : 0;
}

void QtRuntime::setTimerInterval(host::TimerId id, int milliseconds) {
    if (FormTimer* t = timer(id)) t->setInterval(milliseconds);
}

void QtRuntime::popupMenu(host::MenuId menu) {
    if (!form_) return;
    std::optional<host::MenuId> chosen;
    {
        ModalScope modal(*this);
        chosen = choosePopupEntry(form_->menu, menu, QCursor::pos(), window_.get());
    }
    takeBackFocus();
    if (chosen) postMenuClick(*chosen);
}

host::MessageAnswer QtRuntime::messageBox(std::string_view text, host::MessageStyle style,
                                          std::string_view title) {
    ModalScope modal(*this);
    // A box that comes with a tick, not from anything the player did, finds
    // the player's hands on the keys.
    const auto guard = inTimerTick_ ? std::make_optional(host::kStrayKeyGuard) : std::nullopt;
    const auto answer = showMessageBox(boxParent(), text, style, title, guard);
    takeBackFocus();
    return answer;
}

std::string QtRuntime::inputBox(std::string_view prompt) {
    ModalScope modal(*this);
    const QString title = form_ ? toQString(form_->applicationTitle) : QString();
    const auto answer = askForText(boxParent(), prompt, title);
    takeBackFocus();
    return answer ? toUtf8(*answer) : std::string();
}

QWidget* QtRuntime::boxParent() const {
    return window_ && window_->isVisible() ? window_.get() : nullptr;
}

// The window manager may hand the keyboard to another program's window when
// a box closes; the game asks for it back at once, before the player's next
// key. Qt gives it to the element that had it.
void QtRuntime::takeBackFocus() {
    if (window_ && window_->isVisible()) window_->activateWindow();
}

const host::ProgramFolders& QtRuntime::folders() const {
    if (folders_) return *folders_;
    const QString folder = QCoreApplication::applicationDirPath();
#ifdef Q_OS_WIN
    const std::filesystem::path program(folder.toStdWString());
#else
    const std::filesystem::path program(QFile::encodeName(folder).toStdString());
#endif
    folders_ = host::programFolders(layout_, program, host::currentUserEnvironment());
    return *folders_;
}

std::filesystem::path QtRuntime::programFolder() const {
    return folders().files;
}

std::filesystem::path QtRuntime::recordFolder() const {
    return folders().record;
}

void QtRuntime::end() {
    std::cout.flush();
    std::cerr.flush();
    std::fflush(nullptr);
    std::_Exit(EXIT_SUCCESS);
}

double QtRuntime::random() {
    return random_.next();
}

void QtRuntime::reseedRandom() {
    random_.reseed();
}

std::string QtRuntime::timeOfDay() const {
    return toUtf8(timeOfDayText(QLocale::system(), QTime::currentTime()));
}

void QtRuntime::playSound(const std::filesystem::path& wavFile) {
    sound_.play(wavFile);
}

template <typename Handler>
void QtRuntime::deliver(Handler&& handler) {
    if (modalDepth_ > 0 || !events_) return;
    std::forward<Handler>(handler)();
}

void QtRuntime::characterTyped(std::uint16_t code) {
    deliver([&] { events_->keyPress(code); });
}

void QtRuntime::surfacePressed(int button) {
    deliver([&] { events_->mouseDown(button); });
}

void QtRuntime::timerTicked(host::TimerId timer) {
    deliver([&] {
        const bool outer = std::exchange(inTimerTick_, true);
        events_->timerTick(timer);
        inTimerTick_ = outer;
    });
}

void QtRuntime::closeRequested() {
    end();
}

void QtRuntime::postMenuClick(host::MenuId entry) {
    QMetaObject::invokeMethod(
        &postbox_, [this, entry] { deliverMenuClick(entry); }, Qt::QueuedConnection);
}

void QtRuntime::deliverMenuClick(host::MenuId entry) {
    if (modalDepth_ > 0) {
        heldMenuClicks_.push_back(entry);
        return;
    }
    if (events_) events_->menuClick(entry);
}

}  // namespace wubrik::host::qt
