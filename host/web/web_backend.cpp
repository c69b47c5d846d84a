/*
 * Carries calls from the program out to the page and events from the page back in. Outgoing calls
 * turn the program's types into the strings and numbers of dom.h, and turn the answers back.
 * Incoming events enter through the C functions at the end, which get the backend's address, and
 * go on to the input given to attach; until then they are dropped. Posted tasks wait in a queue
 * that runPosted empties one at a time.
 */
#include "host/web/web_backend.h"

#include <emscripten/emscripten.h>

#include <chrono>
#include <cstdint>

#include "host/stray_key_guard.h"
#include "host/web/dom.h"
#include "host/web/look.h"
#include "host/web/web_window.h"

namespace wubrik::host::web {

namespace {

dom::BoxStyle boxStyleOf(MessageStyle style) {
    switch (style) {
        case MessageStyle::Information:
            return dom::BoxStyle::Information;
        case MessageStyle::YesNo:
            return dom::BoxStyle::YesNo;
        case MessageStyle::Warning:
            return dom::BoxStyle::Warning;
    }
    return dom::BoxStyle::Information;
}

// The cases hold only while MessageAnswer numbers Yes and No as the page does, 6 and 7; 1 and
// other numbers become Ok.
MessageAnswer answerOf(int answer) {
    switch (answer) {
        case static_cast<int>(MessageAnswer::Yes):
            return MessageAnswer::Yes;
        case static_cast<int>(MessageAnswer::No):
            return MessageAnswer::No;
        default:
            return MessageAnswer::Ok;
    }
}

constexpr int kNoneChosen = -1;

}  // namespace

void WebBackend::attach(BackendInput& input) {
    // Set before the page learns the backend's address, so that its first event finds the input.
    // Only a pointer is kept, so the input must outlive its use here.
    input_ = &input;
    dom::attach(this);
}

std::unique_ptr<WindowBackend> WebBackend::buildWindow(const FormDescription& form) {
    return std::make_unique<WebWindow>(form);
}

std::optional<MenuId> WebBackend::choosePopupEntry(const FormDescription& form, MenuId menu,
                                                   WindowBackend* /*owner*/) {
    // The number that comes back is an index menuJson wrote, so it becomes a MenuId unchanged.
    const int chosen = dom::chooseFromMenu(menuJson(form.menu, menu));
    if (chosen == kNoneChosen) return std::nullopt;
    return MenuId{chosen};
}

MessageAnswer WebBackend::showMessage(const MessageRequest& request, WindowBackend* /*owner*/) {
    const int guardMs = request.guardStrayKeys ? static_cast<int>(kStrayKeyGuard.count()) : 0;
    return answerOf(
        dom::showMessage(request.text, request.title, boxStyleOf(request.style), guardMs));
}

std::optional<std::string> WebBackend::askForText(std::string_view prompt, std::string_view title,
                                                  WindowBackend* /*owner*/) {
    return dom::askForText(prompt, title);
}

void WebBackend::post(std::function<void()> task) {
    // Queued before the page is asked, so the run it asks for finds the task.
    posted_.push_back(std::move(task));
    dom::post();
}

TimePoint WebBackend::now() const {
    // A steady clock, so setting the system's time moves no wake-up.
    return std::chrono::steady_clock::now();
}

void WebBackend::wakeAt(std::optional<TimePoint> moment) {
    if (!moment) {
        dom::wakeAfter(-1);
        return;
    }
    const std::chrono::duration<double, std::milli> wait = *moment - now();
    // A moment already past, say by 5 ms, gives 0 and not -5, since a negative wait would cancel
    // the wake-up.
    dom::wakeAfter(wait.count() > 0 ? wait.count() : 0);
}

void WebBackend::characterTyped(std::uint16_t code) {
    if (input_) input_->characterTyped(code);
}

void WebBackend::surfacePressed(int button) {
    if (input_) input_->surfacePressed(button);
}

void WebBackend::clockReached() {
    if (input_) input_->clockReached();
}

void WebBackend::runPosted() {
    if (posted_.empty()) return;
    // Taken off the queue before it runs: a task may post another, or open a box during which the
    // page runs the next one.
    const std::function<void()> task = std::move(posted_.front());
    posted_.pop_front();
    task();
}

}  // namespace wubrik::host::web

// The page's way in. Each runs one event to its end, or to the box it opens.
extern "C" {

// Nothing in C++ calls these functions, so the macro keeps the linker from dropping them.
EMSCRIPTEN_KEEPALIVE void wubrik_web_character_typed(wubrik::host::web::WebBackend* backend,
                                                     int code) {
    backend->characterTyped(static_cast<std::uint16_t>(code));
}

EMSCRIPTEN_KEEPALIVE void wubrik_web_surface_pressed(wubrik::host::web::WebBackend* backend,
                                                     int button) {
    backend->surfacePressed(button);
}

EMSCRIPTEN_KEEPALIVE void wubrik_web_clock_reached(wubrik::host::web::WebBackend* backend) {
    backend->clockReached();
}

EMSCRIPTEN_KEEPALIVE void wubrik_web_run_posted(wubrik::host::web::WebBackend* backend) {
    backend->runPosted();
}
}
