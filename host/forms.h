#pragma once
// The forms runtime as the game sees it: its window, the window's elements and
// timers, the popup menu and the modal boxes. Every runtime gives the game the
// same FormSession (host/form_session.h), so these rules hold alike on each:
//
//  - Events reach the form one at a time, on one thread, and never one inside
//    another. While a box or the popup menu waits for the player, no other
//    handler runs: typed characters, presses and timer ticks meanwhile are
//    dropped, and the timers keep their rhythm, so the next tick after the
//    box comes when it would have come without it.
//  - A menu entry chosen from popupMenu() arrives as menuClick() after the
//    handler that opened the menu has returned, and after any box that
//    handler went on to open.
//  - A box that comes up while a timer tick is being handled (the end of a
//    timed game) did not come from anything the player did: for a moment it
//    takes no key (host/stray_key_guard.h), only deliberate clicks.
//  - After each box and the menu the keyboard is back in the element of the
//    window that had it.
//  - Between close() and the next show() the form has no elements or timers:
//    reading one gives an empty value and changing one does nothing.

#include <string>
#include <string_view>

#include "host/form_description.h"
#include "host/form_events.h"

namespace wubrik::host {

// What a message box shows, in the game's own terms; each backend draws them
// with its platform's own buttons and icons.
enum class MessageStyle {
    Information,  // an OK button and the information icon
    YesNo,        // Yes and No, Yes the default, no icon
    Warning,      // an OK button and the warning icon
};

enum class MessageAnswer : int { Ok = 1, Yes = 6, No = 7 };

class Forms {
public:
    virtual ~Forms() = default;

    // Builds the form's elements and timers in their initial state, runs its
    // load() and then shows it. close() hides it and discards its elements;
    // it may be called from one of the form's own handlers. Both return to
    // the caller, which may go on using the new elements.
    virtual void show(const FormDescription& form, FormEvents& events) = 0;
    virtual void close() = 0;

    // A label's caption or a text box's text, as UTF-8.
    virtual std::string text(ElementId element) const = 0;
    virtual void setText(ElementId element, std::string_view text) = 0;
    virtual bool visible(ElementId element) const = 0;
    virtual void setVisible(ElementId element, bool visible) = 0;
    // A disabled label shows its text greyed.
    virtual bool enabled(ElementId element) const = 0;
    virtual void setEnabled(ElementId element, bool enabled) = 0;
    virtual int left(ElementId element) const = 0;  // twips
    virtual void setLeft(ElementId element, int twips) = 0;
    virtual int top(ElementId element) const = 0;  // twips
    virtual void setTop(ElementId element, int twips) = 0;

    // A timer ticks once a period while it is on; a period of 0 gives no
    // ticks. Switching on a timer that is on keeps its rhythm, and so does
    // giving it the period it has; a new period counts from the next tick.
    virtual bool timerEnabled(TimerId timer) const = 0;
    virtual void setTimerEnabled(TimerId timer, bool enabled) = 0;
    virtual int timerInterval(TimerId timer) const = 0;
    virtual void setTimerInterval(TimerId timer, int milliseconds) = 0;

    // Shows a menu's entries at the mouse position; returns when the menu
    // has closed. A chosen entry arrives later, as menuClick().
    virtual void popupMenu(MenuId menu) = 0;

    // Modal: they return once the player has answered. Text lines are
    // separated by CR LF. The input box carries the form's application title
    // and gives the text entered, or empty text on Cancel.
    virtual MessageAnswer messageBox(std::string_view text, MessageStyle style,
                                     std::string_view title) = 0;
    virtual std::string inputBox(std::string_view prompt) = 0;
};

}  // namespace wubrik::host
