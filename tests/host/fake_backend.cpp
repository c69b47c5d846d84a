/*
 * Carries out the form session's orders on plain data and turns a test's actions into calls on the
 * attached input, so attach must come before typing, pressing or a wake-up. Windows register
 * themselves with the backend while they live, which lets it refuse keys and presses when none is
 * open. Time moves only through advance, which alternates wake-ups with posted tasks. Boxes of all
 * three kinds go through one wait, which draws on a scripted queue per kind and writes to the
 * shared log.
 */
#include "tests/host/fake_backend.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>

namespace wubrik::testing {
namespace {

// The virtual clock starts at a default TimePoint, so a moment's distance from it is the test's
// elapsed time, cut to whole milliseconds.
std::int64_t msSinceStart(host::TimePoint moment) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(moment - host::TimePoint{})
        .count();
}

}  // namespace

class FakeBackend::Window final : public host::WindowBackend {
public:
    struct Element final : host::ElementBackend {
        Element(std::string_view text, bool visible, int left, int top)
            : text_(text), visible_(visible), left_(left), top_(top) {}
        std::string text() const override { return text_; }
        void setText(std::string_view text) override { text_ = text; }
        bool visible() const override { return visible_; }
        void setVisible(bool visible) override { visible_ = visible; }
        bool enabled() const override { return enabled_; }
        void setEnabled(bool enabled) override { enabled_ = enabled; }
        int left() const override { return left_; }
        void setLeft(int twips) override { left_ = twips; }
        int top() const override { return top_; }
        void setTop(int twips) override { top_ = twips; }

        std::string text_;
        bool visible_;
        // The constructor takes only text, visibility and position from the description, so an
        // element starts enabled whatever the form says.
        bool enabled_ = true;
        int left_;
        int top_;
    };

    Window(FakeBackend& backend, const host::FormDescription& form)
        : backend_(backend), name_(form.name) {
        for (const auto& e : form.elements) {
            elements_.emplace_back(e.text, e.visible, e.bounds.left, e.bounds.top);
        }
        // The backend keeps a plain pointer and owns nothing here; the destructor takes it out
        // again, so the backend must outlive its windows.
        backend_.windows_.push_back(this);
        ++backend_.windowsAlive_;
    }
    ~Window() override {
        backend_.note("destroy " + name_);
        std::erase(backend_.windows_, this);
        --backend_.windowsAlive_;
    }

    void open() override {
        open_ = true;
        backend_.note("open " + name_);
    }
    void shut() override {
        open_ = false;
        backend_.note("shut " + name_);
    }
    bool isOpen() const override { return open_; }
    void takeBackFocus() override { backend_.note("focus back to " + name_); }

    host::ElementBackend& element(host::ElementId id) override {
        // An index outside the form's elements throws from at() instead of touching other memory.
        return elements_.at(static_cast<std::size_t>(id.index));
    }

private:
    FakeBackend& backend_;
    std::string name_;
    std::vector<Element> elements_;
    bool open_ = false;
};

void FakeBackend::answerNextMessage(host::MessageAnswer answer, BoxAnswer whileOpen) {
    messages_.push_back({answer, std::move(whileOpen)});
}

void FakeBackend::answerNextInput(std::optional<std::string> answer, BoxAnswer whileOpen) {
    inputs_.push_back({std::move(answer), std::move(whileOpen)});
}

void FakeBackend::answerNextMenu(std::optional<host::MenuId> answer, BoxAnswer whileOpen) {
    menus_.push_back({answer, std::move(whileOpen)});
}

// More than one window can be alive at once, as a shut one may still await destruction, so each is
// asked.
bool FakeBackend::windowOpen() const {
    return std::any_of(windows_.begin(), windows_.end(),
                       [](const Window* w) { return w->isOpen(); });
}

void FakeBackend::type(std::uint16_t code) {
    // Only a window on the screen takes keys; a box's nested loop still lets
    // them reach the window's report, as a toolkit's does.
    if (!windowOpen()) {
        ADD_FAILURE() << "a key was typed with no window open";
        return;
    }
    input_->characterTyped(code);
}

void FakeBackend::press(int button) {
    if (!windowOpen()) {
        ADD_FAILURE() << "a press with no window open";
        return;
    }
    input_->surfacePressed(button);
}

void FakeBackend::requestClose() {
    input_->closeRequested();
}

void FakeBackend::advance(std::int64_t milliseconds) {
    const host::TimePoint target = now_ + std::chrono::milliseconds(milliseconds);
    runPosted();
    while (wake_ && *wake_ <= target) {
        // A wake-up asked for a moment already past is reported at the present time; the clock
        // does not step back to it.
        now_ = std::max(now_, *wake_);
        // Cleared before the report because the session may ask for its next wake-up inside it.
        // With ticks every 100 ms from 0, advance(250) reports at 100 and 200, leaves 300 pending
        // and ends at 250.
        wake_.reset();
        input_->clockReached();
        runPosted();
    }
    now_ = target;
}

void FakeBackend::wakeEarly() {
    // The request is spent but the clock stays put, so the session must ask again to be woken.
    wake_.reset();
    input_->clockReached();
}

void FakeBackend::runPosted() {
    while (!posted_.empty()) {
        // Taken off the queue before it runs, since a task may post more or reach runPosted again
        // through a box, and must not run twice.
        auto task = std::move(posted_.front());
        posted_.pop_front();
        task();
    }
}

std::vector<std::string> FakeBackend::takeLog() {
    return std::exchange(log_, {});
}

std::int64_t FakeBackend::nowMs() const {
    return msSinceStart(now_);
}

std::optional<std::int64_t> FakeBackend::wakeMs() const {
    return wake_ ? std::optional(msSinceStart(*wake_)) : std::nullopt;
}

std::unique_ptr<host::WindowBackend> FakeBackend::buildWindow(const host::FormDescription& form) {
    note("build " + std::string(form.name));
    return std::make_unique<Window>(*this, form);
}

template <typename Answer>
Answer FakeBackend::wait(std::deque<Scripted<Answer>>& script, const Box& box) {
    note(box.kind + " " + box.what + (box.guarded ? " (guarded)" : "") +
         (box.owned ? " over the window" : ""));
    if (script.empty()) {
        // This failure does not stop the test, so a default answer is returned to let the caller
        // carry on.
        ADD_FAILURE() << "a " << box.kind << " box had no scripted answer";
        return Answer{};
    }
    // Removed before whileOpen runs, so a box of the same kind opened during the wait takes the
    // next answer.
    Scripted<Answer> next = std::move(script.front());
    script.pop_front();
    // Runs between the two log lines, so whatever it causes is logged as happening while the box
    // is open.
    if (next.whileOpen) next.whileOpen(box);
    note(box.kind + " answered");
    return next.answer;
}

std::optional<host::MenuId> FakeBackend::choosePopupEntry(const host::FormDescription&,
                                                          host::MenuId menu,
                                                          host::WindowBackend* owner) {
    return wait(menus_, Box{"menu", std::to_string(menu.index), false, owner != nullptr});
}

host::MessageAnswer FakeBackend::showMessage(const host::MessageRequest& request,
                                             host::WindowBackend* owner) {
    return wait(messages_, Box{"message", std::string(request.text), request.guardStrayKeys,
                               owner != nullptr});
}

std::optional<std::string> FakeBackend::askForText(std::string_view prompt, std::string_view,
                                                   host::WindowBackend* owner) {
    return wait(inputs_, Box{"input", std::string(prompt), false, owner != nullptr});
}

}  // namespace wubrik::testing
