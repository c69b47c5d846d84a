#include "host/qt/form_element.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <variant>

#include "host/qt/element_palette.h"
#include "host/qt/fonts.h"
#include "host/qt/pictures.h"
#include "host/qt/text.h"
#include "host/qt/text_box.h"
#include "host/qt/twips.h"

namespace wubrik::host::qt {
namespace {

// A QLabel passes mouse presses on to the form beneath, where they would count
// as presses on the form's surface; a label or picture box keeps them.
class ElementLabel final : public QLabel {
public:
    using QLabel::QLabel;

protected:
    void mousePressEvent(QMouseEvent* event) override { event->accept(); }
    void mouseReleaseEvent(QMouseEvent* event) override { event->accept(); }
    void mouseDoubleClickEvent(QMouseEvent* event) override { event->accept(); }
    void contextMenuEvent(QContextMenuEvent* event) override { event->accept(); }
};

bool fillsBackground(const host::ElementDescription& description) {
    return !std::holds_alternative<host::Transparent>(description.background);
}

Qt::FocusPolicy focusPolicy(const host::ElementDescription& description) {
    if (description.tabIndex == host::kNeverFocused) return Qt::NoFocus;
    switch (description.kind) {
        case host::ElementKind::Label:
            return Qt::NoFocus;
        // The keyboard can reach a picture box; a press on it does nothing.
        case host::ElementKind::PictureBox:
            return Qt::TabFocus;
        case host::ElementKind::TextBox:
            return Qt::StrongFocus;
    }
    return Qt::NoFocus;
}

void applyLook(QWidget& widget, const host::ElementDescription& description,
               const QPalette& desktop) {
    widget.setObjectName(toQString(description.name));
    if (!description.accessibleText.empty()) {
        widget.setAccessibleName(toQString(description.accessibleText));
    }
    if (description.font) widget.setFont(qtFont(*description.font));
    widget.setPalette(elementPalette(description, desktop));
    widget.setFocusPolicy(focusPolicy(description));
}

QLabel* makeLabel(const host::ElementDescription& description, QWidget& form) {
    auto* label = new ElementLabel(&form);
    label->setTextFormat(Qt::PlainText);
    label->setText(toQString(description.text));
    label->setAutoFillBackground(fillsBackground(description));
    if (description.border == host::Border::FixedSunken) {
        label->setFrameStyle(QFrame::WinPanel | QFrame::Sunken);
    }
    return label;
}

QLabel* makePictureBox(const host::ElementDescription& description, QWidget& form) {
    auto* picture = new ElementLabel(&form);
    picture->setPixmap(QPixmap(picturePath(description.picture)));
    picture->setAutoFillBackground(fillsBackground(description));
    if (description.border != host::Border::None) {
        picture->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    }
    return picture;
}

TextBox* makeTextBox(const host::ElementDescription& description, QWidget& form,
                     bool takesKeysDirectly) {
    auto* textBox = new TextBox(
        &form, takesKeysDirectly ? TextBox::Keys::Directly : TextBox::Keys::ThroughInputMethod);
    textBox->setWholeText(toQString(description.text));
    textBox->setFrame(description.border != host::Border::None);
    textBox->setAlignment(
        (description.alignment == host::TextAlignment::Right ? Qt::AlignRight : Qt::AlignLeft) |
        Qt::AlignVCenter);
    return textBox;
}

}  // namespace

FormElement::FormElement(const host::ElementDescription& description, QWidget& form,
                         const QPalette& desktop, bool takesKeysDirectly)
    : kind_(description.kind),
      autoSize_(description.autoSize && description.kind != host::ElementKind::TextBox),
      tabIndex_(description.tabIndex),
      leftTwips_(description.bounds.left),
      topTwips_(description.bounds.top) {
    switch (kind_) {
        case host::ElementKind::Label:
            label_ = makeLabel(description, form);
            break;
        case host::ElementKind::PictureBox:
            label_ = makePictureBox(description, form);
            break;
        case host::ElementKind::TextBox:
            textBox_ = makeTextBox(description, form, takesKeysDirectly);
            break;
    }
    QWidget& shown = widget();
    applyLook(shown, description, desktop);
    if (kind_ == host::ElementKind::Label) tabIndex_ = host::kNeverFocused;
    shown.setGeometry(twipsToPixels(description.bounds.left), twipsToPixels(description.bounds.top),
                      twipsToPixels(description.bounds.width),
                      twipsToPixels(description.bounds.height));
    fitContent();
    shown.setVisible(description.visible);
}

QWidget& FormElement::widget() const {
    if (textBox_) return *textBox_;
    return *label_;
}

QString FormElement::text() const {
    switch (kind_) {
        case host::ElementKind::Label:
            return label_->text();
        case host::ElementKind::TextBox:
            return textBox_->wholeText();
        case host::ElementKind::PictureBox:
            return {};
    }
    return {};
}

void FormElement::setText(const QString& text) {
    switch (kind_) {
        case host::ElementKind::Label:
            if (label_->text() == text) return;
            label_->setText(text);
            fitContent();
            break;
        case host::ElementKind::TextBox:
            if (textBox_->wholeText() != text) textBox_->setWholeText(text);
            break;
        case host::ElementKind::PictureBox:
            break;
    }
}

bool FormElement::visible() const {
    const QWidget& shown = widget();
    return shown.isVisibleTo(shown.parentWidget());
}

void FormElement::setVisible(bool visible) {
    widget().setVisible(visible);
}

bool FormElement::enabled() const {
    const QWidget& shown = widget();
    return shown.isEnabledTo(shown.parentWidget());
}

void FormElement::setEnabled(bool enabled) {
    widget().setEnabled(enabled);
}

void FormElement::setLeft(int twips) {
    leftTwips_ = twips;
    widget().move(twipsToPixels(leftTwips_), twipsToPixels(topTwips_));
}

void FormElement::setTop(int twips) {
    topTwips_ = twips;
    widget().move(twipsToPixels(leftTwips_), twipsToPixels(topTwips_));
}

// An auto-sized label or picture box grows or shrinks to its content and
// keeps its top-left corner.
void FormElement::fitContent() {
    if (autoSize_) label_->resize(label_->sizeHint());
}

}  // namespace wubrik::host::qt
