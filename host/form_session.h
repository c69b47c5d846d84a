#pragma once
// The one form session every runtime gives the game: host::Forms, with all of
// its rules (host/forms.h), on top of a toolkit's backend (host/form_backend.h)
// that only draws, reads input and keeps the clock.
//
// What the session keeps: the open form and its window, the form's timers on
// their grid, how many boxes are waiting for the player, whether a timer's
// tick is being handled, the menu choices held back while a box is open, and
// the windows closed but not yet destroyed.

#include <memory>
#include <optional>
#include <vector>

#include "host/form_backend.h"
#include "host/form_timer.h"
#include "host/forms.h"
#include "host/services.h"

namespace wubrik::host {

class FormSession final : public Forms, private BackendInput {
public:
    // A close request from the desktop ends the program through services:
    // the game offers no way out of its window but its own.
    FormSession(FormBackend& backend, Services& services);
    ~FormSession() override;
    FormSession(const FormSession&) = delete;
    FormSession& operator=(const FormSession&) = delete;

    void show(const FormDescription& form, FormEvents& events) override;
    void close() override;

    std::string text(ElementId element) const override;
    void setText(ElementId element, std::string_view text) override;
    bool visible(ElementId element) const override;
    void setVisible(ElementId element, bool visible) override;
    bool enabled(ElementId element) const override;
    void setEnabled(ElementId element, bool enabled) override;
    int left(ElementId element) const override;
    void setLeft(ElementId element, int twips) override;
    int top(ElementId element) const override;
    void setTop(ElementId element, int twips) override;

    bool timerEnabled(TimerId timer) const override;
    void setTimerEnabled(TimerId timer, bool enabled) override;
    int timerInterval(TimerId timer) const override;
    void setTimerInterval(TimerId timer, int milliseconds) override;

    void popupMenu(MenuId menu) override;
    MessageAnswer messageBox(std::string_view text, MessageStyle style,
                             std::string_view title) override;
    std::string inputBox(std::string_view prompt) override;

private:
    class ModalScope;
    class HandlerScope;

    // BackendInput
    void characterTyped(std::uint16_t code) override;
    void surfacePressed(int button) override;
    void clockReached() override;
    void closeRequested() override;

    // Runs one of the form's handlers, unless a box is waiting or no form is open.
    template <typename Handler>
    void deliver(Handler&& handler);
    void deliverMenuClick(MenuId entry);
    void fireDueTicks();
    // Asks the backend to wake the session for the next tick, unless a box
    // is waiting: its ticks are dropped anyway.
    void followClock();
    void endModalWait();
    void destroyClosedWindows();
    // The open window, for boxes to sit over and to hand the keyboard back to.
    WindowBackend* shownWindow() const;
    void takeBackFocus();

    FormBackend& backend_;
    Services& services_;
    const FormDescription* form_ = nullptr;
    FormEvents* events_ = nullptr;
    std::unique_ptr<WindowBackend> window_;
    std::vector<std::unique_ptr<WindowBackend>> closed_;
    FormTimers timers_;
    int modalDepth_ = 0;
    int handlerDepth_ = 0;
    bool inTimerTick_ = false;
    std::optional<TimePoint> wakeAsked_;  // the moment the backend will report
    std::vector<MenuId> heldMenuClicks_;
};

}  // namespace wubrik::host
