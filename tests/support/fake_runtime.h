#pragma once
// A runtime for tests: a virtual clock that fires due timers in order when the
// test advances it, scripted answers for the modal boxes, and one ordered log
// of what the game asked for (boxes, sounds, popup, window, end) and of every
// change it made to a timer or an element. A call that changes nothing, such
// as hiding a hidden letter, leaves no line: the log shows what the player
// would see change, in order.
//
// Protocol: script the answers, open the form (which runs its load()), then
// drive it with typed characters, mouse presses, menu choices and advance().
// An OK box needs no script and is logged as answered OK; an input or Yes/No
// box without a scripted answer fails the test and abandons the event. After
// end() the event is abandoned and any further call into the runtime fails.

#include <cstdint>
#include <deque>
#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "host/form_timer.h"
#include "host/forms.h"
#include "host/services.h"

namespace wubrik::testing {

class FakeRuntime final : public host::Forms, public host::Services {
public:
    // The portable layout: the record is kept beside the program's files.
    explicit FakeRuntime(std::filesystem::path programFolder);
    // The installed layout: the record is kept elsewhere (empty for nowhere).
    FakeRuntime(std::filesystem::path programFolder, std::filesystem::path recordFolder);

    // Script.
    void answerInput(std::string answer);
    void answerMessage(host::MessageAnswer answer);
    void queueRandom(double value);

    // Drive; each is one event, handled whole before the call returns.
    void typeCharacter(std::uint16_t code);
    void type(std::string_view ascii);
    void pressMouse(int buttons);
    void chooseMenu(host::MenuId entry);
    void advance(std::int64_t milliseconds);

    // Observe. Element lines read `Text4 "10"` (a text or caption), `Label1
    // shown`, `Label1 hidden`, `Label11 enabled`, `Label11 disabled`, `Label1
    // left 2251` and `Label1 top 160`.
    std::vector<std::string> log() const;
    // The log without the lines of the given elements, for a test that is not
    // about them (the falling letter, the clock).
    std::vector<std::string> logWithout(std::initializer_list<host::ElementId> elements) const;
    std::vector<std::string> takeLog();
    bool ended() const { return ended_; }
    bool isOpen() const { return open_; }
    std::int64_t now() const { return nowMs_; }
    int reseedCount() const { return reseeds_; }
    std::size_t unansweredInputs() const { return inputs_.size(); }
    std::size_t unansweredMessages() const { return messages_.size(); }

    // host::Forms
    void show(const host::FormDescription& form, host::FormEvents& events) override;
    void close() override;
    std::string text(host::ElementId element) const override;
    void setText(host::ElementId element, std::string_view text) override;
    bool visible(host::ElementId element) const override;
    void setVisible(host::ElementId element, bool visible) override;
    bool enabled(host::ElementId element) const override;
    void setEnabled(host::ElementId element, bool enabled) override;
    int left(host::ElementId element) const override;
    void setLeft(host::ElementId element, int twips) override;
    int top(host::ElementId element) const override;
    void setTop(host::ElementId element, int twips) override;
    bool timerEnabled(host::TimerId timer) const override;
    void setTimerEnabled(host::TimerId timer, bool enabled) override;
    int timerInterval(host::TimerId timer) const override;
    void setTimerInterval(host::TimerId timer, int milliseconds) override;
    void popupMenu(host::MenuId menu) override;
    host::MessageAnswer messageBox(std::string_view text, host::MessageStyle style,
                                   std::string_view title) override;
    std::string inputBox(std::string_view prompt) override;

    // host::Services
    std::filesystem::path filesFolder() const override;
    std::filesystem::path recordFolder() const override;
    [[noreturn]] void end() override;
    double random() override;
    void reseedRandom() override;
    std::string timeOfDay() const override;
    void playSound(const std::filesystem::path& wavFile) override;

private:
    struct Element {
        std::string text;
        bool visible = true;
        bool enabled = true;
        int left = 0;
        int top = 0;
    };
    struct LogLine {
        std::optional<int> element;  // the element it tells of, if any
        std::string text;
    };

    template <typename Handler>
    void dispatch(Handler&& handler);
    void checkAlive(std::string_view call) const;
    Element& element(host::ElementId id);
    const Element& element(host::ElementId id) const;
    // The timers keep every runtime's rules (host/form_timer.h), on the
    // virtual clock.
    host::FormTimer& timer(host::TimerId id);
    const host::FormTimer& timer(host::TimerId id) const;
    std::string_view timerName(host::TimerId id) const;
    host::TimePoint clockAt(std::int64_t milliseconds) const;
    void note(std::string line);
    void logChange(host::ElementId id, std::string_view change);

    std::filesystem::path programFolder_;
    std::filesystem::path recordFolder_;
    const host::FormDescription* form_ = nullptr;
    host::FormEvents* events_ = nullptr;
    bool open_ = false;
    bool ended_ = false;
    std::vector<Element> elements_;
    host::FormTimers timers_;
    std::int64_t nowMs_ = 0;
    std::deque<std::string> inputs_;
    std::deque<host::MessageAnswer> messages_;
    std::deque<double> randoms_;
    std::uint64_t defaultRandomState_ = 1;
    int reseeds_ = 0;
    std::optional<host::MenuId> openPopup_;
    std::vector<LogLine> log_;
};

}  // namespace wubrik::testing
