/*
 * Builds a form's window and elements on the page and keeps a copy of their state here. The page's
 * window is made first, because its handle goes into the calls for its elements, which are
 * numbered by their place in the form. Later changes go to the copy and to the page. Places are
 * kept in twips and turned into pixels only on their way out.
 */
#include "host/web/web_window.h"

#include "host/tab_order.h"
#include "host/twips.h"
#include "host/web/dom.h"
#include "host/web/look.h"

namespace wubrik::host::web {

namespace {

dom::Kind kindOf(ElementKind kind) {
    switch (kind) {
        case ElementKind::Label:
            return dom::Kind::Label;
        case ElementKind::TextBox:
            return dom::Kind::TextBox;
        case ElementKind::PictureBox:
            return dom::Kind::Picture;
    }
    return dom::Kind::Label;
}

dom::Edge edgeOf(Border border) {
    switch (border) {
        case Border::None:
            return dom::Edge::None;
        case Border::FixedSunken:
            return dom::Edge::Sunken;
        case Border::Standard:
            return dom::Edge::Standard;
    }
    return dom::Edge::None;
}

}  // namespace

// The copies start from the description because the setters compare against them; enabled_ starts
// true with no call to the page, so a first setEnabled(true) sends nothing.
WebElement::WebElement(int window, int index, const ElementDescription& description)
    : window_(window),
      index_(index),
      kind_(description.kind),
      text_(description.text),
      visible_(description.visible),
      left_(description.bounds.left),
      top_(description.bounds.top) {
    // Comes first, as the calls below name the element by this index.
    dom::addElement(window_, index_, kindOf(description.kind), description.name,
                    description.tabIndex, description.accessibleText);
    dom::setBounds(window_, index_, twipsToPixels(description.bounds.left),
                   twipsToPixels(description.bounds.top), twipsToPixels(description.bounds.width),
                   twipsToPixels(description.bounds.height), description.autoSize);
    // Look holds only views, so these strings need names that live until setLook returns.
    const std::string foreground = cssColour(description.foreground);
    const std::string background = cssColour(description.background);
    const std::string family = description.font ? cssFontFamily(description.font->family) : "";
    dom::setLook(window_, index_,
                 {.foreground = foreground,
                  .background = background,
                  .fontFamily = family,
                  .points = description.font ? description.font->points : 0,
                  .rightAligned = description.alignment == TextAlignment::Right,
                  .edge = edgeOf(description.border)});
    if (!description.picture.empty()) {
        dom::setPicture(window_, index_, pictureUrl(description.picture));
    }
    dom::setText(window_, index_, text_);
    dom::setVisible(window_, index_, visible_);
}

std::string WebElement::text() const {
    // The player may have typed into a text box since it was last set.
    if (kind_ == ElementKind::TextBox) return dom::text(window_, index_);
    return text_;
}

void WebElement::setText(std::string_view text) {
    // Sent even when text_ is already equal: after the player types into an empty text box, text_
    // is still empty, and setting "" must clear the box.
    text_ = text;
    dom::setText(window_, index_, text);
}

void WebElement::setVisible(bool visible) {
    if (visible_ == visible) return;
    visible_ = visible;
    dom::setVisible(window_, index_, visible);
}

void WebElement::setEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    dom::setEnabled(window_, index_, enabled);
}

void WebElement::setLeft(int twips) {
    if (left_ == twips) return;
    left_ = twips;
    place();
}

void WebElement::setTop(int twips) {
    if (top_ == twips) return;
    top_ = twips;
    place();
}

// Sends both coordinates whichever one changed: left 300 and top 450 twips go out as 20 and 30
// pixels.
void WebElement::place() {
    dom::setPlace(window_, index_, twipsToPixels(left_), twipsToPixels(top_));
}

// The form is kept by reference and read again in open, so it must outlive the window.
WebWindow::WebWindow(const FormDescription& form)
    : form_(form),
      handle_(dom::createWindow(form.caption, cssColour(form.background),
                                form.picture.empty() ? std::string() : pictureUrl(form.picture))) {
    dom::setWindowFont(handle_, cssFontFamily(form.font.family), form.font.points);
    // Elements are added only in this constructor, so references that element hands out stay good
    // as long as the window lives.
    elements_.reserve(form.elements.size());
    for (std::size_t i = 0; i < form.elements.size(); ++i) {
        elements_.emplace_back(handle_, static_cast<int>(i), form.elements[i]);
    }
}

WebWindow::~WebWindow() {
    dom::destroyWindow(handle_);
}

void WebWindow::open() {
    dom::openWindow(handle_);
    open_ = true;
    // Without an element to start from, the window opens and no focus is set.
    if (const auto first = firstInTabOrder(form_.elements, *this)) {
        dom::focus(handle_, first->index);
    }
}

// The handle and the elements stay until the destructor, so the window can be opened again.
void WebWindow::shut() {
    dom::shutWindow(handle_);
    open_ = false;
}

void WebWindow::takeBackFocus() {
    dom::takeBackFocus(handle_);
}

ElementBackend& WebWindow::element(ElementId element) {
    // An index outside the form, negative ones included, throws std::out_of_range.
    return elements_.at(static_cast<std::size_t>(element.index));
}

}  // namespace wubrik::host::web
