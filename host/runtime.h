#pragma once
// The forms runtime as the game sees it. One implementation draws real windows;
// the tests have one that keeps a virtual clock and a log.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "host/form_description.h"
#include "host/form_events.h"

namespace wubrik::host {

enum class MessageStyle : int {
    Ok = 0,
    YesNo = 4,
    Exclamation = 48,
    Information = 64,
};

enum class MessageAnswer : int { Ok = 1, Yes = 6, No = 7 };

class Runtime {
public:
    virtual ~Runtime() = default;

    // Window. show() builds the form's elements in their initial state, runs
    // the form's load() and then shows it; close() discards the elements. Both
    // return to the caller, which may go on using the new elements.
    virtual void show(const FormDescription& form, FormEvents& events) = 0;
    virtual void close() = 0;

    // Elements: a label's caption or a text box's text, as UTF-8.
    virtual std::string text(ElementId element) const = 0;
    virtual void setText(ElementId element, std::string_view text) = 0;
    virtual bool visible(ElementId element) const = 0;
    virtual void setVisible(ElementId element, bool visible) = 0;
    virtual bool enabled(ElementId element) const = 0;
    virtual void setEnabled(ElementId element, bool enabled) = 0;
    virtual int left(ElementId element) const = 0;  // twips
    virtual void setLeft(ElementId element, int twips) = 0;
    virtual int top(ElementId element) const = 0;  // twips
    virtual void setTop(ElementId element, int twips) = 0;

    // Timers. Switching on a timer that is on keeps its rhythm, and so does
    // giving it the period it has; a new period counts from the next tick.
    // host/timer_rhythm.h holds these rules for every runtime.
    virtual bool timerEnabled(TimerId timer) const = 0;
    virtual void setTimerEnabled(TimerId timer, bool enabled) = 0;
    virtual int timerInterval(TimerId timer) const = 0;
    virtual void setTimerInterval(TimerId timer, int milliseconds) = 0;

    // Shows a menu's entries at the mouse position; a chosen entry's click
    // arrives as menuClick() after the handler that asked has returned.
    virtual void popupMenu(MenuId menu) = 0;

    // Modal boxes. Text lines are separated by CR LF.
    virtual MessageAnswer messageBox(std::string_view text, MessageStyle style,
                                     std::string_view title) = 0;
    // The answer, or empty text on Cancel.
    virtual std::string inputBox(std::string_view prompt) = 0;

    // The folder of the program's own read-only files (fire.wav): the
    // program's folder when it is portable, its share/wubrik when installed.
    virtual std::filesystem::path programFolder() const = 0;
    // The folder where the player's record (game.dat) is kept: the program's
    // folder when it is portable, the player's own data folder when installed.
    // It need not exist before the first save; empty when there is none.
    virtual std::filesystem::path recordFolder() const = 0;

    // Stops the program at once: nothing after it runs and nothing is saved.
    [[noreturn]] virtual void end() = 0;

    // Uniform in [0, 1).
    virtual double random() = 0;
    virtual void reseedRandom() = 0;

    // The current local time in the system's time format.
    virtual std::string timeOfDay() const = 0;

    // Plays a WAV file without waiting; silent when the file is missing or
    // unplayable; a new sound cuts off one still playing.
    virtual void playSound(const std::filesystem::path& wavFile) = 0;
};

}  // namespace wubrik::host
