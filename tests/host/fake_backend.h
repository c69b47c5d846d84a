#pragma once
// A backend for the form session's own tests: a virtual clock that reports
// the wake-ups the session asks for, posted tasks run in order, windows that
// keep their elements' state, and boxes and the menu answered by the test
// while they "wait" — which is where a test makes things happen during a box,
// as a real toolkit's nested event loop would. One log, in order, of what the
// session asked of it.

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/form_backend.h"

namespace wubrik::testing {

class FakeBackend final : public host::FormBackend {
public:
    // What a box sees and answers. whileOpen runs first, inside the wait.
    struct Box {
        std::string kind;  // "message", "input" or "menu"
        std::string what;  // the text, the prompt or the menu's entry index
        bool guarded = false;
        bool owned = false;  // sits over an open window
    };
    using BoxAnswer = std::function<void(const Box&)>;

    // The next box to open runs whileOpen and then gives answer.
    void answerNextMessage(host::MessageAnswer answer, BoxAnswer whileOpen = {});
    void answerNextInput(std::optional<std::string> answer, BoxAnswer whileOpen = {});
    void answerNextMenu(std::optional<host::MenuId> answer, BoxAnswer whileOpen = {});

    // The player and the event loop.
    void type(std::uint16_t code);
    void press(int button);
    void requestClose();
    // Moves the clock on, reporting every wake-up due and running what was
    // posted, in order, as an event loop would.
    void advance(std::int64_t milliseconds);
    void runPosted();
    // Reports the wake-up asked for now, before its moment, as a coarse
    // clock may.
    void wakeEarly();

    std::vector<std::string> takeLog();
    std::int64_t nowMs() const;
    std::optional<std::int64_t> wakeMs() const;
    std::size_t windowsAlive() const { return windowsAlive_; }

    // host::FormBackend
    void attach(host::BackendInput& input) override { input_ = &input; }
    std::unique_ptr<host::WindowBackend> buildWindow(const host::FormDescription& form) override;
    std::optional<host::MenuId> choosePopupEntry(const host::FormDescription& form,
                                                 host::MenuId menu,
                                                 host::WindowBackend* owner) override;
    host::MessageAnswer showMessage(const host::MessageRequest& request,
                                    host::WindowBackend* owner) override;
    std::optional<std::string> askForText(std::string_view prompt, std::string_view title,
                                          host::WindowBackend* owner) override;
    void post(std::function<void()> task) override { posted_.push_back(std::move(task)); }
    host::TimePoint now() const override { return now_; }
    void wakeAt(std::optional<host::TimePoint> moment) override { wake_ = moment; }

    void note(std::string line) { log_.push_back(std::move(line)); }

private:
    class Window;
    template <typename Answer>
    struct Scripted {
        Answer answer;
        BoxAnswer whileOpen;
    };
    template <typename Answer>
    Answer wait(std::deque<Scripted<Answer>>& script, const Box& box);
    bool windowOpen() const;

    host::BackendInput* input_ = nullptr;
    host::TimePoint now_{};
    std::optional<host::TimePoint> wake_;
    std::deque<std::function<void()>> posted_;
    std::deque<Scripted<host::MessageAnswer>> messages_;
    std::deque<Scripted<std::optional<std::string>>> inputs_;
    std::deque<Scripted<std::optional<host::MenuId>>> menus_;
    std::vector<Window*> windows_;  // alive, newest last
    std::size_t windowsAlive_ = 0;
    std::vector<std::string> log_;
};

}  // namespace wubrik::testing
