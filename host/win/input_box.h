#pragma once
// The input box: a dialog of its own with the prompt, an empty entry line, OK
// and Cancel, in the system's message font (or, where that font draws Chinese
// as empty squares, in fallbackFace at its size: host/win/box_font.h), built
// from a template in memory.

#include <windows.h>

#include <memory>
#include <optional>
#include <string>

#include "host/form_description.h"
#include "host/win/handles.h"

namespace wubrik::host::win {

// Modal to owner. The entered text on OK (Enter), nothing on Cancel (Esc, the
// close box).
std::optional<std::wstring> askForText(HINSTANCE instance, HWND owner, const std::wstring& title,
                                       const std::wstring& prompt, const host::Font& fallbackFace);

// The box with no window of the program under it: a window of its own on the
// desktop, modeless, so that it may stay on the screen once answered, until
// it is destroyed. It is shown, in front, with the keyboard in its entry
// line; the caller runs its messages through IsDialogMessageW until it is
// answered. Once answered it takes no command.
class InputBox {
public:
    InputBox(HINSTANCE instance, const std::wstring& title, const std::wstring& prompt,
             const host::Font& fallbackFace);
    ~InputBox();
    InputBox(const InputBox&) = delete;
    InputBox& operator=(const InputBox&) = delete;

    HWND handle() const { return box_.get(); }
    bool answered() const;
    // The entered text on OK, nothing on Cancel or close.
    const std::optional<std::wstring>& answer() const;

    struct Conversation;

private:
    // Outlives the box, whose controls draw in its font.
    std::unique_ptr<Conversation> conversation_;
    WindowHandle box_;
};

}  // namespace wubrik::host::win
