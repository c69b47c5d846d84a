/*
 * Plays the part of window, clock, dialogs, random numbers and sound for the game's handlers, and
 * records what they do as lines of text. A test queues answers and random values, then, once
 * show() has stored the form and its events, drives the game with keys, clicks and advance().
 * Those inputs go through dispatch() into the handlers, which call back into this object. Time is
 * a plain millisecond count that moves only in advance(). Ending the program or hitting an
 * unanswered box throws, and dispatch() turns that into state or a test failure.
 */
#include "tests/support/fake_runtime.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <utility>

namespace wubrik::testing {
namespace {

// Thrown through the game's handlers to abandon the event being handled.
struct ProgramEnded {};
// Thrown when a box needs an answer and none is queued: there is no value to hand back, so the
// handler cannot go on.
struct UnscriptedBox {};
// Thrown after a bad element or timer index has been reported, because the lookup has no object to
// return a reference to.
struct NoSuchPart {};

std::string answerName(host::MessageAnswer answer) {
    switch (answer) {
        case host::MessageAnswer::Ok:
            return "OK";
        case host::MessageAnswer::Yes:
            return "Yes";
        case host::MessageAnswer::No:
            return "No";
    }
    return "?";
}

// The style as the game's own platform numbers it, as a reader of the log
// knows them: 64 information, 4 Yes and No, 48 warning.
int styleCode(host::MessageStyle style) {
    switch (style) {
        case host::MessageStyle::Information:
            return 64;
        case host::MessageStyle::YesNo:
            return 4;
        case host::MessageStyle::Warning:
            return 48;
    }
    return -1;
}

}  // namespace

// The path is copied first and moved second, which relies on programFolder_ being declared before
// recordFolder_ in the class.
FakeRuntime::FakeRuntime(std::filesystem::path programFolder)
    : programFolder_(programFolder), recordFolder_(std::move(programFolder)) {}

FakeRuntime::FakeRuntime(std::filesystem::path programFolder, std::filesystem::path recordFolder)
    : programFolder_(std::move(programFolder)), recordFolder_(std::move(recordFolder)) {}

void FakeRuntime::answerInput(std::string answer) {
    inputs_.push_back(std::move(answer));
}
void FakeRuntime::answerMessage(host::MessageAnswer answer) {
    messages_.push_back(answer);
}
// Handed out by random() unchanged and in the order queued, so keeping values within the range the
// game expects is up to the test.
void FakeRuntime::queueRandom(double value) {
    randoms_.push_back(value);
}

std::vector<std::string> FakeRuntime::log() const {
    return logWithout({});
}

std::vector<std::string> FakeRuntime::logWithout(
    std::initializer_list<host::ElementId> elements) const {
    std::vector<std::string> lines;
    for (const LogLine& line : log_) {
        // Lines written by note() carry no element, so they stay whatever is left out.
        const bool left =
            line.element && std::any_of(elements.begin(), elements.end(), [&](host::ElementId id) {
                return id.index == *line.element;
            });
        if (!left) lines.push_back(line.text);
    }
    return lines;
}

// Empties the log after copying it, so the next call shows just what happened in between.
std::vector<std::string> FakeRuntime::takeLog() {
    std::vector<std::string> lines = log();
    log_.clear();
    return lines;
}

void FakeRuntime::note(std::string line) {
    log_.push_back({std::nullopt, std::move(line)});
}

// Reads the name from form_ unchecked. The setters call element() first, which has already
// rejected a bad index.
void FakeRuntime::logChange(host::ElementId id, std::string_view change) {
    log_.push_back(
        {id.index, std::string(form_->elements[id.index].name) + " " + std::string(change)});
}

template <typename Handler>
void FakeRuntime::dispatch(Handler&& handler) {
    // Reports the event and drops it, so the handlers never run again after the end.
    if (ended_) {
        ADD_FAILURE() << "an event was delivered after the program ended";
        return;
    }
    try {
        handler();
    } catch (const ProgramEnded&) {
        // The exception has unwound the handler by now, so nothing after its call to end() was
        // executed. ended_ is never reset, while the two catches below leave the program running.
        ended_ = true;
        open_ = false;
    } catch (const UnscriptedBox&) {
        ADD_FAILURE() << "a modal box had no scripted answer";
    } catch (const NoSuchPart&) {
        // Already reported where it happened.
    }
}

// Adds a failure but does not stop the call, which still does its work.
void FakeRuntime::checkAlive(std::string_view call) const {
    if (ended_) ADD_FAILURE() << call << " was called after the program ended";
}

void FakeRuntime::typeCharacter(std::uint16_t code) {
    openPopup_.reset();
    // Once the program has ended this lets the key through to dispatch(), which reports it;
    // otherwise one key would give a misleading message about the window.
    if (!open_ && !ended_) {
        ADD_FAILURE() << "a character was typed while the window is not open";
        return;
    }
    dispatch([&] { events_->keyPress(code); });
}

void FakeRuntime::type(std::string_view ascii) {
    for (char c : ascii) {
        // A key may end the program midway; the rest of the text is then dropped without a
        // failure.
        if (ended_) return;
        // Goes through unsigned char to avoid sign extension: where char is signed, byte 0xE9
        // would otherwise arrive as 65513 instead of 233.
        typeCharacter(static_cast<std::uint16_t>(static_cast<unsigned char>(c)));
    }
}

void FakeRuntime::pressMouse(int buttons) {
    openPopup_.reset();
    dispatch([&] { events_->mouseDown(buttons); });
}

void FakeRuntime::chooseMenu(host::MenuId entry) {
    if (!openPopup_) {
        ADD_FAILURE() << "a menu entry was chosen with no popup menu open";
        return;
    }
    // Closed before the handler runs, so a popup the handler itself opens stays open for the next
    // choice.
    openPopup_.reset();
    note("choose " + std::string(form_->menu[entry.index].name));
    dispatch([&] { events_->menuClick(entry); });
}

host::TimePoint FakeRuntime::clockAt(std::int64_t milliseconds) const {
    return host::TimePoint{} + std::chrono::milliseconds(milliseconds);
}

// Asks for the next due timer afresh on each round, because a tick may change, stop or replace the
// timers. From 500, advance(1000) aims at 1500, and a timer due at 800 ticks with the clock
// reading 800.
void FakeRuntime::advance(std::int64_t milliseconds) {
    openPopup_.reset();
    const std::int64_t target = nowMs_ + milliseconds;
    while (!ended_) {
        // The earliest due timer; on a tie the one first in the description.
        const auto next = timers_.firstDue(clockAt(target));
        if (!next) break;
        host::FormTimer& due = *timers_.find(*next);
        nowMs_ =
            std::chrono::duration_cast<std::chrono::milliseconds>(*due.due() - host::TimePoint{})
                .count();
        (void)due.take(clockAt(nowMs_));
        // The reference due must not be used after this: the handler may call close() or show(),
        // which replace timers_.
        dispatch([&] { events_->timerTick(*next); });
    }
    // Covers the time left after the last tick. If a tick ended the program, the clock stays at
    // that tick.
    if (!ended_) nowMs_ = target;
}

// Keeps pointers to both arguments, so they must outlive their use here. Elements are stored in
// the form's order, since an ElementId is an index into both lists.
void FakeRuntime::show(const host::FormDescription& form, host::FormEvents& events) {
    checkAlive("show");
    form_ = &form;
    events_ = &events;
    elements_.clear();
    for (const auto& d : form.elements) {
        elements_.push_back({std::string(d.text), d.visible, true, d.bounds.left, d.bounds.top});
    }
    timers_ = host::FormTimers(form.timers, clockAt(nowMs_));
    note("open " + std::string(form.name));
    open_ = true;
    // Comes last, so load() finds elements and timers ready and its changes are logged after the
    // open line. It is not wrapped in dispatch(), so what it throws passes to the caller of
    // show().
    events.load();
}

void FakeRuntime::close() {
    checkAlive("close");
    note("close " + std::string(form_->name));
    open_ = false;
    // With the list empty, any later element call fails the bounds check and is reported. form_
    // stays set.
    elements_.clear();
    timers_ = {};
}

FakeRuntime::Element& FakeRuntime::element(host::ElementId id) {
    checkAlive("an element call");
    if (id.index < 0 || id.index >= static_cast<int>(elements_.size())) {
        ADD_FAILURE() << "element " << id.index << " used while the window has no such element";
        throw NoSuchPart{};
    }
    return elements_[id.index];
}

const FakeRuntime::Element& FakeRuntime::element(host::ElementId id) const {
    // Shares the checks of the non-const version, which changes nothing in this object.
    return const_cast<FakeRuntime*>(this)->element(id);
}

host::FormTimer& FakeRuntime::timer(host::TimerId id) {
    checkAlive("a timer call");
    host::FormTimer* found = timers_.find(id);
    if (!found) {
        ADD_FAILURE() << "timer " << id.index << " used while the window has no such timer";
        throw NoSuchPart{};
    }
    return *found;
}

const host::FormTimer& FakeRuntime::timer(host::TimerId id) const {
    return const_cast<FakeRuntime*>(this)->timer(id);
}

std::string_view FakeRuntime::timerName(host::TimerId id) const {
    return form_->timers[id.index].name;
}

std::string FakeRuntime::text(host::ElementId id) const {
    return element(id).text;
}
void FakeRuntime::setText(host::ElementId id, std::string_view text) {
    Element& e = element(id);
    // Setting the same value again leaves no line, so the log holds real changes; the other
    // element setters do likewise.
    if (e.text == text) return;
    e.text = text;
    logChange(id, "\"" + e.text + "\"");
}
bool FakeRuntime::visible(host::ElementId id) const {
    return element(id).visible;
}
void FakeRuntime::setVisible(host::ElementId id, bool visible) {
    Element& e = element(id);
    if (e.visible == visible) return;
    e.visible = visible;
    logChange(id, visible ? "shown" : "hidden");
}
bool FakeRuntime::enabled(host::ElementId id) const {
    return element(id).enabled;
}
void FakeRuntime::setEnabled(host::ElementId id, bool enabled) {
    Element& e = element(id);
    if (e.enabled == enabled) return;
    e.enabled = enabled;
    logChange(id, enabled ? "enabled" : "disabled");
}
int FakeRuntime::left(host::ElementId id) const {
    return element(id).left;
}
void FakeRuntime::setLeft(host::ElementId id, int twips) {
    Element& e = element(id);
    if (e.left == twips) return;
    e.left = twips;
    logChange(id, "left " + std::to_string(twips));
}
int FakeRuntime::top(host::ElementId id) const {
    return element(id).top;
}
void FakeRuntime::setTop(host::ElementId id, int twips) {
    Element& e = element(id);
    if (e.top == twips) return;
    e.top = twips;
    logChange(id, "top " + std::to_string(twips));
}

bool FakeRuntime::timerEnabled(host::TimerId id) const {
    return timer(id).enabled();
}

void FakeRuntime::setTimerEnabled(host::TimerId id, bool enabled) {
    host::FormTimer& t = timer(id);
    // Read before the call below alters it. Unlike the element setters, the timer is told even
    // when nothing changes; only the log line is skipped.
    const bool changes = t.enabled() != enabled;
    t.setEnabled(enabled, clockAt(nowMs_));
    if (changes) note(std::string(timerName(id)) + (enabled ? " on" : " off"));
}

int FakeRuntime::timerInterval(host::TimerId id) const {
    return timer(id).interval();
}

void FakeRuntime::setTimerInterval(host::TimerId id, int milliseconds) {
    host::FormTimer& t = timer(id);
    const bool changes = t.interval() != milliseconds;
    t.setInterval(milliseconds, clockAt(nowMs_));
    if (changes) {
        note(std::string(timerName(id)) + " every " + std::to_string(milliseconds) + " ms");
    }
}

// Returns at once instead of waiting for a choice. The entry comes later through chooseMenu(),
// unless a key, a mouse press or advance() closes the menu first.
void FakeRuntime::popupMenu(host::MenuId menu) {
    checkAlive("popupMenu");
    openPopup_ = menu;
    note("popup " + std::string(form_->menu[menu.index].name));
}

host::MessageAnswer FakeRuntime::messageBox(std::string_view text, host::MessageStyle style,
                                            std::string_view title) {
    checkAlive("messageBox");
    std::string entry = "message " + std::string(title) + " [" + std::to_string(styleCode(style)) +
                        "] " + std::string(text);
    // Just the Yes and No style takes from the queue; the others answer OK at once and leave it
    // untouched.
    const bool answerable = style == host::MessageStyle::YesNo;
    if (!answerable) {
        note(entry + " -> OK");
        return host::MessageAnswer::Ok;
    }
    if (messages_.empty()) {
        // Logged before the throw, so the log still shows which question had no answer.
        note(entry + " -> (unanswered)");
        throw UnscriptedBox{};
    }
    const host::MessageAnswer answer = messages_.front();
    messages_.pop_front();
    note(entry + " -> " + answerName(answer));
    return answer;
}

std::string FakeRuntime::inputBox(std::string_view prompt) {
    checkAlive("inputBox");
    if (inputs_.empty()) {
        note("input " + std::string(prompt) + " -> (unanswered)");
        throw UnscriptedBox{};
    }
    std::string answer = std::move(inputs_.front());
    inputs_.pop_front();
    note("input " + std::string(prompt) + " -> " + answer);
    return answer;
}

std::filesystem::path FakeRuntime::filesFolder() const {
    checkAlive("filesFolder");
    return programFolder_;
}

std::filesystem::path FakeRuntime::recordFolder() const {
    checkAlive("recordFolder");
    return recordFolder_;
}

// Does not return. ended_ is set when dispatch() catches the exception, so calls made by
// destructors during unwinding are not reported.
void FakeRuntime::end() {
    checkAlive("end");
    note("end");
    throw ProgramEnded{};
}

double FakeRuntime::random() {
    checkAlive("random");
    if (!randoms_.empty()) {
        const double value = randoms_.front();
        randoms_.pop_front();
        return value;
    }
    // Unscripted values still come from a fixed sequence, so runs repeat.
    defaultRandomState_ = defaultRandomState_ * 6364136223846793005ull + 1442695040888963407ull;
    // The shift leaves the top 53 bits and the divisor is 2 to the 53rd, so the result runs from 0
    // up to but not including 1.
    return static_cast<double>(defaultRandomState_ >> 11) / 9007199254740992.0;
}

void FakeRuntime::reseedRandom() {
    checkAlive("reseedRandom");
    // Counts the call and nothing more: queued values and the fixed sequence carry on as before.
    ++reseeds_;
}

std::string FakeRuntime::timeOfDay() const {
    checkAlive("timeOfDay");
    constexpr std::int64_t kStartOfDaySeconds = 8 * 3600;  // the fake day starts at 08:00:00
    // Whole seconds, fractions dropped: at 61000 ms this is 28800 + 61 = 28861, printed as
    // 08:01:01. After 16 hours the hour wraps to 00.
    const std::int64_t s = kStartOfDaySeconds + nowMs_ / 1000;
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%02d:%02d:%02d", static_cast<int>(s / 3600 % 24),
                  static_cast<int>(s / 60 % 60), static_cast<int>(s % 60));
    return buffer;
}

void FakeRuntime::playSound(const std::filesystem::path& wavFile) {
    checkAlive("playSound");
    // Files directly in the program folder are logged by bare name, which keeps the log the same
    // wherever that folder lies. Others, subfolders included, keep the path as given.
    const bool inProgramFolder = wavFile.parent_path() == programFolder_;
    note("sound " + (inProgramFolder ? wavFile.filename() : wavFile).string());
}

}  // namespace wubrik::testing
