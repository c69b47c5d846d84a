#pragma once
// What a toolkit does for the form session: draw a form's window and its
// boxes, read the player's input, and keep the clock. It decides nothing: the
// session (host/form_session.h) says when a box opens and whether an event
// reaches the game, and tells the backend what to show.
//
// Protocol: the session attaches itself once, before anything else, and every
// report goes to it from then on. All calls and reports happen on the one
// thread that runs the toolkit's event loop.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "host/form_description.h"
#include "host/form_timer.h"
#include "host/forms.h"

namespace wubrik::host {

// What a backend reports to the session; the session decides whether and
// when the game hears of it.
class BackendInput {
public:
    // A key that types a character, before the focused element receives it.
    virtual void characterTyped(std::uint16_t code) = 0;
    // A press on the window's own surface, not on one of its elements, as a
    // button code of form_events.h.
    virtual void surfacePressed(int button) = 0;
    // The moment last given to wakeAt() has come, or gone.
    virtual void clockReached() = 0;
    // The desktop asks the window to close (Alt+F4, the window manager, logout).
    virtual void closeRequested() = 0;

protected:
    ~BackendInput() = default;
};

// One element of an open form's window. Texts are UTF-8; places are twips.
class ElementBackend {
public:
    // A label's caption or a text box's text; a picture box has none.
    virtual std::string text() const = 0;
    virtual void setText(std::string_view text) = 0;
    virtual bool visible() const = 0;
    virtual void setVisible(bool visible) = 0;
    virtual bool enabled() const = 0;
    virtual void setEnabled(bool enabled) = 0;
    virtual int left() const = 0;
    virtual void setLeft(int twips) = 0;
    virtual int top() const = 0;
    virtual void setTop(int twips) = 0;

protected:
    ~ElementBackend() = default;
};

// One open form's window, built hidden with its elements in their initial
// state.
class WindowBackend {
public:
    virtual ~WindowBackend() = default;

    // Shows the window (over the whole screen when the form is maximized),
    // gives it the keyboard, and the keyboard to the first element in tab
    // order that is visible and enabled.
    virtual void open() = 0;
    // Takes the window off the screen, and from then on it is not open and
    // reports nothing. A desktop backend may keep it shown until the next
    // window of the program holds the keyboard, so that the desktop gives it
    // to no other program meanwhile (host/keyboard_handover.h). The
    // session destroys it later, once no handler of the window's can still
    // be running.
    virtual void shut() = 0;
    virtual bool isOpen() const = 0;
    // After a box or the menu: the window in front again, with the keyboard
    // in the element that had it.
    virtual void takeBackFocus() = 0;

    // The ids come from the form's own description.
    virtual ElementBackend& element(ElementId element) = 0;
    const ElementBackend& element(ElementId id) const {
        return const_cast<WindowBackend*>(this)->element(id);
    }
};

struct MessageRequest {
    std::string_view text;  // lines separated by CR LF
    MessageStyle style = MessageStyle::Information;
    std::string_view title;
    // Drop every key that reaches the box before host::kStrayKeyGuard has run
    // out from its showing, typed before it showed included; clicks answer.
    bool guardStrayKeys = false;
};

class FormBackend {
public:
    virtual ~FormBackend() = default;

    virtual void attach(BackendInput& input) = 0;

    virtual std::unique_ptr<WindowBackend> buildWindow(const FormDescription& form) = 0;

    // The boxes and the menu wait for the player in an event loop of their
    // own and return the answer. owner is the open window they belong to, or
    // null before any window shows.
    //
    // The entries under menu, at the mouse position; nothing when none was
    // chosen.
    virtual std::optional<MenuId> choosePopupEntry(const FormDescription& form, MenuId menu,
                                                   WindowBackend* owner) = 0;
    // Closing a Yes/No box (Esc, the close button) answers No.
    virtual MessageAnswer showMessage(const MessageRequest& request, WindowBackend* owner) = 0;
    // A prompt, an empty entry line, OK and Cancel: the text on OK, nothing
    // on Cancel or close.
    virtual std::optional<std::string> askForText(std::string_view prompt, std::string_view title,
                                                  WindowBackend* owner) = 0;

    // Runs task from the event loop once the event being handled is done.
    virtual void post(std::function<void()> task) = 0;

    virtual TimePoint now() const = 0;
    // Reports clockReached() once moment has come; a later call replaces the
    // moment, and nullopt asks for no report.
    virtual void wakeAt(std::optional<TimePoint> moment) = 0;
};

}  // namespace wubrik::host
