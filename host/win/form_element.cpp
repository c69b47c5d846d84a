/*
 * Wraps one child control of the form and keeps its font, place and colours in step with its
 * description. The constructor creates the control hidden and without size, then rescale() sets
 * the font and place() works out pixels from the stored twips. Later changes of text, position or
 * density come back to place(). A label's pixels belong to the form, so changes to a label
 * invalidate the form's surface, and the form's painting then calls paintLabel; picture boxes and
 * text boxes are served through paintPicture and textBoxColours instead.
 */
#include "host/win/form_element.h"

#include <utility>

#include "host/twips.h"
#include "host/wide_text/utf16.h"
#include "host/win/look.h"

namespace wubrik::host::win {
namespace {

// Shared by measuring and painting, so that a fitted label has the size its caption is drawn in.
// DT_NOPREFIX shows an ampersand as itself instead of underlining the next letter.
constexpr UINT kCaptionFormat = DT_LEFT | DT_TOP | DT_NOPREFIX | DT_EXPANDTABS;

DWORD controlStyle(const host::ElementDescription& description) {
    DWORD style = WS_CHILD | WS_CLIPSIBLINGS;
    switch (description.kind) {
        case host::ElementKind::Label:
        case host::ElementKind::PictureBox:
            // Owner drawing makes Windows ask the form to paint through WM_DRAWITEM.
            style |= SS_OWNERDRAW | SS_NOTIFY;
            break;
        case host::ElementKind::TextBox:
            style |= ES_AUTOHSCROLL | WS_TABSTOP |
                     (description.alignment == host::TextAlignment::Right ? ES_RIGHT : ES_LEFT);
            break;
    }
    return style;
}

DWORD controlExStyle(const host::ElementDescription& description) {
    if (description.kind == host::ElementKind::TextBox &&
        description.border != host::Border::None) {
        return WS_EX_CLIENTEDGE;
    }
    return 0;
}

// The width of the edge this class draws itself, inside the control. A text box gives 0, as its
// edge comes from WS_EX_CLIENTEDGE.
int edgeWidth(const host::ElementDescription& description) {
    return description.kind != host::ElementKind::TextBox &&
                   description.border != host::Border::None
               ? GetSystemMetrics(SM_CXEDGE)
               : 0;
}

std::wstring windowText(HWND window) {
    const int length = GetWindowTextLengthW(window);
    if (length <= 0) return {};
    // One more than the length, for the terminating null that GetWindowTextW writes.
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    const int copied = GetWindowTextW(window, text.data(), length + 1);
    // The length reported beforehand may be larger than the text, so the count really copied
    // decides; this also cuts off the null.
    text.resize(static_cast<std::size_t>(copied > 0 ? copied : 0));
    return text;
}

}  // namespace

// The description is kept by pointer, not copied, so it must outlive the element, and so must the
// form's font until rescale() hands in another.
FormElement::FormElement(const host::ElementDescription& description, HWND form, int controlId,
                         int dpi, HFONT formFont, std::optional<Picture> picture)
    : kind_(description.kind),
      description_(&description),
      form_(form),
      formFont_(formFont),
      picture_(std::move(picture)),
      dpi_(dpi),
      leftTwips_(description.bounds.left),
      topTwips_(description.bounds.top) {
    const wchar_t* windowClass = kind_ == host::ElementKind::TextBox ? L"EDIT" : L"STATIC";
    // A picture box has no text of its own: its window text is what it shows in
    // words, for screen readers and other programs reading the window.
    const std::wstring text = toUtf16(
        kind_ == host::ElementKind::PictureBox ? description.accessibleText : description.text);
    window_.reset(CreateWindowExW(
        controlExStyle(description), windowClass, text.c_str(), controlStyle(description), 0, 0, 0,
        0, form, reinterpret_cast<HMENU>(static_cast<INT_PTR>(controlId)),
        reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(form, GWLP_HINSTANCE)), nullptr));
    // A background that resolves to no colour leaves the brush empty, and paintLabel then lets the
    // form's surface show through.
    if (const auto colour = resolveColour(description.background)) {
        background_.reset(CreateSolidBrush(*colour));
    }
    if (kind_ == host::ElementKind::TextBox) {
        // No length limit: the typing line takes every key of a game.
        SendMessageW(handle(), EM_SETLIMITTEXT, 0, 0);
    }
    rescale(dpi, formFont);
    if (description.visible) ShowWindow(handle(), SW_SHOWNA);
}

HFONT FormElement::font() const {
    return ownFont_ ? ownFont_.get() : formFont_;
}

void FormElement::rescale(int dpi, HFONT formFont) {
    dpi_ = dpi;
    formFont_ = formFont;
    if (description_->font) ownFont_ = makeFont(*description_->font, dpi);
    SendMessageW(handle(), WM_SETFONT, reinterpret_cast<WPARAM>(font()), FALSE);
    place();
}

std::string FormElement::text() const {
    return toUtf8(wideText());
}

std::wstring FormElement::wideText() const {
    // The window text of a picture box is its accessible text, which is not the element's own
    // text.
    if (kind_ == host::ElementKind::PictureBox) return {};
    return windowText(handle());
}

void FormElement::setText(std::string_view utf8) {
    const std::wstring text = toUtf16(utf8);
    // Setting an edit control's text moves its caret to the start, so unchanged text is left
    // alone. A picture box keeps its accessible text.
    if (kind_ == host::ElementKind::PictureBox || windowText(handle()) == text) return;
    SetWindowTextW(handle(), text.c_str());
    // A label that sizes itself may need another size for the new caption.
    if (kind_ == host::ElementKind::Label) {
        invalidateOnForm();
        place();
    }
}

// Reads the control's own style bit. IsWindowVisible would also say no while the form itself is
// hidden, as it is when the elements are built.
bool FormElement::visible() const {
    return (GetWindowLongW(handle(), GWL_STYLE) & WS_VISIBLE) != 0;
}

void FormElement::setVisible(bool visible) {
    if (visible == this->visible()) return;
    ShowWindow(handle(), visible ? SW_SHOWNA : SW_HIDE);
    if (kind_ == host::ElementKind::Label) invalidateOnForm();
}

bool FormElement::enabled() const {
    return IsWindowEnabled(handle()) != FALSE;
}

void FormElement::setEnabled(bool enabled) {
    if (enabled == this->enabled()) return;
    EnableWindow(handle(), enabled ? TRUE : FALSE);
    // The caption's colour depends on the enabled state, and the form is what paints it.
    if (kind_ == host::ElementKind::Label) invalidateOnForm();
}

void FormElement::setLeft(int twips) {
    if (twips == leftTwips_) return;
    leftTwips_ = twips;
    place();
}

void FormElement::setTop(int twips) {
    if (twips == topTwips_) return;
    topTwips_ = twips;
    place();
}

RECT FormElement::bounds() const {
    RECT rect{};
    GetWindowRect(handle(), &rect);
    // GetWindowRect answers in screen coordinates; the RECT is converted to the form's as two
    // points.
    MapWindowPoints(HWND_DESKTOP, form_, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

// Content plus an edge on either side: a caption of 50 by 13 pixels with edges of 2 gives 54 by
// 17. Without a value, place() uses the described width and height.
std::optional<SIZE> FormElement::fittedSize() const {
    if (!description_->autoSize || kind_ == host::ElementKind::TextBox) return std::nullopt;
    const int edges = 2 * edgeWidth(*description_);
    if (kind_ == host::ElementKind::PictureBox) {
        if (!picture_) return std::nullopt;
        return SIZE{scaledPixels(picture_->size.cx, dpi_) + edges,
                    scaledPixels(picture_->size.cy, dpi_) + edges};
    }
    HDC dc = GetDC(form_);
    const HGDIOBJ previous = SelectObject(dc, font());
    const std::wstring caption = wideText();
    SIZE size{};
    // An empty caption still gets the height of one line, though no width beyond its edges.
    if (caption.empty()) {
        TEXTMETRICW metrics{};
        GetTextMetricsW(dc, &metrics);
        size.cy = metrics.tmHeight;
    } else {
        RECT measured{};
        DrawTextW(dc, caption.c_str(), static_cast<int>(caption.size()), &measured,
                  kCaptionFormat | DT_CALCRECT);
        size = {measured.right - measured.left, measured.bottom - measured.top};
    }
    SelectObject(dc, previous);
    ReleaseDC(form_, dc);
    return SIZE{size.cx + edges, size.cy + edges};
}

// Moves and sizes the control without letting Windows copy or repaint for it:
// what a label covers is the form's to paint, old place and new.
void FormElement::place() {
    const bool isLabel = kind_ == host::ElementKind::Label;
    // Until the move, bounds() gives the old place; the same call after it marks the new one.
    if (isLabel) invalidateOnForm();
    const SIZE size = fittedSize().value_or(SIZE{twipsToPixels(description_->bounds.width, dpi_),
                                                 twipsToPixels(description_->bounds.height, dpi_)});
    const UINT flags =
        SWP_NOZORDER | SWP_NOACTIVATE | (isLabel ? SWP_NOREDRAW | SWP_NOCOPYBITS : 0);
    SetWindowPos(handle(), nullptr, twipsToPixels(leftTwips_, dpi_), twipsToPixels(topTwips_, dpi_),
                 size.cx, size.cy, flags);
    if (isLabel) invalidateOnForm();
}

void FormElement::invalidateOnForm() const {
    // A hidden label has nothing on the form's surface to repaint.
    if (!visible()) return;
    const RECT rect = bounds();
    InvalidateRect(form_, &rect, FALSE);
}

void FormElement::paintLabel(HDC dc) const {
    if (kind_ != host::ElementKind::Label || !visible()) return;
    RECT rect = bounds();
    const auto background = resolveColour(description_->background);
    if (background_) FillRect(dc, &rect, background_.get());
    if (description_->border != host::Border::None) {
        // BF_ADJUST shrinks the rectangle to the inside of the edge, where the caption then
        // starts.
        DrawEdge(dc, &rect, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
    }
    const COLORREF foreground =
        resolveColour(description_->foreground).value_or(GetSysColor(COLOR_WINDOWTEXT));
    // A disabled caption's colour is mixed with the label's background, or with the system's face
    // colour when it has none.
    SetTextColor(dc, enabled()
                         ? foreground
                         : halfway(foreground, background.value_or(GetSysColor(COLOR_3DFACE))));
    SetBkMode(dc, TRANSPARENT);
    const HGDIOBJ previous = SelectObject(dc, font());
    const std::wstring caption = wideText();
    DrawTextW(dc, caption.c_str(), static_cast<int>(caption.size()), &rect, kCaptionFormat);
    SelectObject(dc, previous);
}

void FormElement::paintPicture(const DRAWITEMSTRUCT& item) const {
    // Unlike paintLabel, this draws in the control's own coordinates, as WM_DRAWITEM gives them.
    RECT rect = item.rcItem;
    if (description_->border != host::Border::None) {
        DrawEdge(item.hDC, &rect, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
    }
    if (background_) FillRect(item.hDC, &rect, background_.get());
    if (!picture_) return;
    const SIZE scaled{scaledPixels(picture_->size.cx, dpi_), scaledPixels(picture_->size.cy, dpi_)};
    drawPicture(item.hDC, *picture_, POINT{rect.left, rect.top}, scaled, rect);
}

// The text and background colours set on the DC apply to the characters; the returned brush fills
// the rest of the control. The brush remains the element's or the system's, so the caller must not
// delete it.
HBRUSH FormElement::textBoxColours(HDC dc) const {
    if (const auto foreground = resolveColour(description_->foreground)) {
        SetTextColor(dc, *foreground);
    }
    if (const auto background = resolveColour(description_->background)) {
        SetBkColor(dc, *background);
    }
    return background_ ? background_.get() : GetSysColorBrush(COLOR_WINDOW);
}

}  // namespace wubrik::host::win
