#include "host/form_session.h"

#include <utility>

namespace wubrik::host {
namespace {

// Sets a flag for as long as it lives, and puts back what it held.
class ScopedFlag {
public:
    explicit ScopedFlag(bool& flag) : flag_(flag), outer_(std::exchange(flag, true)) {}
    ~ScopedFlag() { flag_ = outer_; }
    ScopedFlag(const ScopedFlag&) = delete;
    ScopedFlag& operator=(const ScopedFlag&) = delete;

private:
    bool& flag_;
    bool outer_;
};

}  // namespace

// Counts a box or menu waiting for the player. The clock is not asked to wake
// the session meanwhile: every tick that falls due is dropped when the last
// wait ends, and the menu choices held back are sent on, to follow the
// handler that opened the box.
class FormSession::ModalScope {
public:
    explicit ModalScope(FormSession& session) : session_(session) {
        if (session_.modalDepth_++ == 0) session_.followClock();
    }
    ~ModalScope() {
        if (--session_.modalDepth_ == 0) session_.endModalWait();
    }
    ModalScope(const ModalScope&) = delete;
    ModalScope& operator=(const ModalScope&) = delete;

private:
    FormSession& session_;
};

// Counts the form's handlers under way. When the outermost returns, the
// windows closed meanwhile can go.
class FormSession::HandlerScope {
public:
    explicit HandlerScope(FormSession& session) : session_(session) { ++session_.handlerDepth_; }
    ~HandlerScope() {
        if (--session_.handlerDepth_ == 0 && !session_.closed_.empty()) {
            session_.backend_.post([&session = session_] { session.destroyClosedWindows(); });
        }
    }
    HandlerScope(const HandlerScope&) = delete;
    HandlerScope& operator=(const HandlerScope&) = delete;

private:
    FormSession& session_;
};

FormSession::FormSession(FormBackend& backend, Services& services)
    : backend_(backend), services_(services) {
    backend_.attach(*this);
}

FormSession::~FormSession() = default;

void FormSession::show(const FormDescription& form, FormEvents& events) {
    if (window_) close();
    form_ = &form;
    events_ = &events;
    window_ = backend_.buildWindow(form);
    timers_ = FormTimers(form.timers, backend_.now());
    followClock();
    const WindowBackend* built = window_.get();
    events.load();
    // load() may have closed the window, or opened another one.
    if (window_ && window_.get() == built) window_->open();
}

void FormSession::close() {
    if (!window_) return;
    timers_ = {};
    followClock();
    window_->shut();
    closed_.push_back(std::move(window_));
    backend_.post([this] { destroyClosedWindows(); });
}

// The caller may be a handler that the closed window delivered, still on the
// stack: the window goes once no handler is running.
void FormSession::destroyClosedWindows() {
    if (handlerDepth_ == 0) closed_.clear();
}

std::string FormSession::text(ElementId element) const {
    return window_ ? window_->element(element).text() : std::string();
}

void FormSession::setText(ElementId element, std::string_view text) {
    if (window_) window_->element(element).setText(text);
}

bool FormSession::visible(ElementId element) const {
    return window_ && window_->element(element).visible();
}

void FormSession::setVisible(ElementId element, bool visible) {
    if (window_) window_->element(element).setVisible(visible);
}

bool FormSession::enabled(ElementId element) const {
    return window_ && window_->element(element).enabled();
}

void FormSession::setEnabled(ElementId element, bool enabled) {
    if (window_) window_->element(element).setEnabled(enabled);
}

int FormSession::left(ElementId element) const {
    return window_ ? window_->element(element).left() : 0;
}

void FormSession::setLeft(ElementId element, int twips) {
    if (window_) window_->element(element).setLeft(twips);
}

int FormSession::top(ElementId element) const {
    return window_ ? window_->element(element).top() : 0;
}

void FormSession::setTop(ElementId element, int twips) {
    if (window_) window_->element(element).setTop(twips);
}

bool FormSession::timerEnabled(TimerId timer) const {
    const FormTimer* t = timers_.find(timer);
    return t && t->enabled();
}

void FormSession::setTimerEnabled(TimerId timer, bool enabled) {
    if (FormTimer* t = timers_.find(timer)) {
        t->setEnabled(enabled, backend_.now());
        followClock();
    }
}

int FormSession::timerInterval(TimerId timer) const {
    const FormTimer* t = timers_.find(timer);
    return t ? t->interval() : 0;
}

void FormSession::setTimerInterval(TimerId timer, int milliseconds) {
    if (FormTimer* t = timers_.find(timer)) {
        t->setInterval(milliseconds, backend_.now());
        followClock();
    }
}

void FormSession::popupMenu(MenuId menu) {
    if (!form_) return;
    std::optional<MenuId> chosen;
    {
        ModalScope modal(*this);
        chosen = backend_.choosePopupEntry(*form_, menu, shownWindow());
        takeBackFocus();
    }
    if (chosen) backend_.post([this, entry = *chosen] { deliverMenuClick(entry); });
}

MessageAnswer FormSession::messageBox(std::string_view text, MessageStyle style,
                                      std::string_view title) {
    ModalScope modal(*this);
    // A box that comes with a tick, not from anything the player did, finds
    // the player's hands on the keys.
    const MessageRequest request{
        .text = text, .style = style, .title = title, .guardStrayKeys = inTimerTick_};
    const MessageAnswer answer = backend_.showMessage(request, shownWindow());
    takeBackFocus();
    return answer;
}

std::string FormSession::inputBox(std::string_view prompt) {
    ModalScope modal(*this);
    const std::string_view title = form_ ? form_->applicationTitle : std::string_view();
    auto answer = backend_.askForText(prompt, title, shownWindow());
    takeBackFocus();
    return answer ? std::move(*answer) : std::string();
}

void FormSession::characterTyped(std::uint16_t code) {
    deliver([&] { events_->keyPress(code); });
}

void FormSession::surfacePressed(int button) {
    deliver([&] { events_->mouseDown(button); });
}

void FormSession::clockReached() {
    // The wake-up asked for is spent, even if it came a little early.
    wakeAsked_.reset();
    fireDueTicks();
    followClock();
}

void FormSession::closeRequested() {
    services_.end();
}

template <typename Handler>
void FormSession::deliver(Handler&& handler) {
    if (modalDepth_ > 0 || !events_) return;
    HandlerScope running(*this);
    std::forward<Handler>(handler)();
}

void FormSession::fireDueTicks() {
    // Each round asks the form open now: a tick's handler may have closed it.
    while (modalDepth_ == 0) {
        const TimePoint now = backend_.now();
        const auto due = timers_.firstDue(now);
        if (!due) return;
        (void)timers_.find(*due)->take(now);
        deliver([&] {
            const ScopedFlag inTick(inTimerTick_);
            events_->timerTick(*due);
        });
    }
}

void FormSession::followClock() {
    const auto moment = modalDepth_ > 0 ? std::nullopt : timers_.nextDue();
    if (moment == wakeAsked_) return;
    wakeAsked_ = moment;
    backend_.wakeAt(moment);
}

void FormSession::endModalWait() {
    timers_.dropDue(backend_.now());
    followClock();
    for (const MenuId entry : std::exchange(heldMenuClicks_, {})) {
        backend_.post([this, entry] { deliverMenuClick(entry); });
    }
}

void FormSession::deliverMenuClick(MenuId entry) {
    if (modalDepth_ > 0) {
        heldMenuClicks_.push_back(entry);
        return;
    }
    deliver([&] { events_->menuClick(entry); });
}

WindowBackend* FormSession::shownWindow() const {
    return window_ && window_->isOpen() ? window_.get() : nullptr;
}

void FormSession::takeBackFocus() {
    if (WindowBackend* window = shownWindow()) window->takeBackFocus();
}

}  // namespace wubrik::host
