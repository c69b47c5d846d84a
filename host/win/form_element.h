#pragma once

#include <windows.h>

#include <optional>
#include <string>

#include "host/form_backend.h"
#include "host/form_description.h"
#include "host/win/handles.h"
#include "host/win/pictures.h"

namespace wubrik::host::win {

// One element of an open form as a child window of it, built in the state its
// description gives:
//  - a label is a STATIC control that draws nothing itself: the form paints
//    its caption on its own surface, beneath the other elements, so a label
//    is as transparent as its description says;
//  - a picture box is a STATIC control that draws its picture;
//  - a text box is an EDIT control.
// Labels and picture boxes keep mouse presses to themselves (SS_NOTIFY), so a
// press on them is no press on the form's surface. The place is kept in twips
// as the game set it: the game moves by steps that are not whole pixels.
class FormElement final : public host::ElementBackend {
public:
    // The control gets the id controlId; the picture box's picture is handed in.
    FormElement(const host::ElementDescription& description, HWND form, int controlId, int dpi,
                HFONT formFont, std::optional<Picture> picture);
    FormElement(FormElement&&) noexcept = default;
    FormElement& operator=(FormElement&&) noexcept = default;

    host::ElementKind kind() const { return kind_; }
    HWND handle() const { return window_.get(); }

    std::string text() const override;
    void setText(std::string_view text) override;
    bool visible() const override;
    void setVisible(bool visible) override;
    bool enabled() const override;
    void setEnabled(bool enabled) override;
    int left() const override { return leftTwips_; }
    void setLeft(int twips) override;
    int top() const override { return topTwips_; }
    void setTop(int twips) override;

    // Places and sizes the control again, for a screen of another density.
    void rescale(int dpi, HFONT formFont);

    // A label's caption, drawn on the form's surface in form coordinates.
    void paintLabel(HDC dc) const;
    // A picture box's own drawing.
    void paintPicture(const DRAWITEMSTRUCT& item) const;
    // A text box's colours, for WM_CTLCOLOREDIT.
    HBRUSH textBoxColours(HDC dc) const;

    // Where the element lies on the form, in pixels.
    RECT bounds() const;

private:
    std::wstring wideText() const;
    HFONT font() const;
    void place();
    // A label's or picture box's size for its content; nothing when it keeps its own.
    std::optional<SIZE> fittedSize() const;
    void invalidateOnForm() const;

    host::ElementKind kind_;
    const host::ElementDescription* description_;
    HWND form_;
    WindowHandle window_;
    FontHandle ownFont_;  // none: the form's font
    HFONT formFont_;
    BrushHandle background_;
    std::optional<Picture> picture_;
    int dpi_;
    int leftTwips_;
    int topTwips_;
};

}  // namespace wubrik::host::win
