/*
 * Carries the state of one form element from its description into a Qt widget. Before realize()
 * the setters write to the members and the getters read them; realize() builds the widget for the
 * element's kind and hands that state over, and from then on text, visibility and enabling are
 * read back from the widget. The position is the exception: it stays in the twips members
 * throughout, and the widget gets it converted to pixels.
 */
#include "host/qt/form_element.h"

#include <QFontMetricsF>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QStaticText>
#include <variant>

#include "host/qt/element_palette.h"
#include "host/qt/fonts.h"
#include "host/qt/pictures.h"
#include "host/qt/text.h"
#include "host/qt/text_box.h"
#include "host/twips.h"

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

    // QLabel lays its text out and shapes it afresh at every paint: the falling
    // letter is painted twenty times a second, the clock and the countdown
    // once a second. An enabled label keeps its laid-out text between paints
    // and draws it, and its frame, where QLabel would: at the left, half an
    // "x" in from a frame, and centred from top to bottom. Disabled labels
    // and pictures paint as QLabel does.
    void paintEvent(QPaintEvent* event) override {
        if (!isEnabled() || text().isEmpty() || !pixmap().isNull()) {
            QLabel::paintEvent(event);
            return;
        }
        // The layout depends on text and font, so a change of either is noticed here at the next
        // paint and needs no call from setText(). The colour is read from the palette at each
        // paint and is not part of the kept state.
        if (laidOut_.text() != text() || laidOutFont_ != font()) layOut();
        QPainter painter(this);
        drawFrame(&painter);
        painter.setPen(palette().color(foregroundRole()));
        const QRect area = contentsRect();
        const qreal left = area.left() + (frameWidth() > 0 ? frameIndent_ : 0);
        // A 15-pixel line in an area 20 high starts 2.5 pixels down; a line taller than the area
        // gets a negative offset and overhangs equally at top and bottom.
        const qreal top = area.top() + (area.height() - laidOutHeight_) / 2;
        painter.drawStaticText(QPointF(left, top), laidOut_);
    }

private:
    void layOut() {
        laidOut_.setTextFormat(Qt::PlainText);
        laidOut_.setText(text());
        // Lays the text out now, for an untransformed painter with this label's font, which is how
        // paintEvent() draws it.
        laidOut_.prepare(QTransform(), font());
        laidOutFont_ = font();
        const QFontMetricsF metrics(laidOutFont_);
        laidOutHeight_ = metrics.height();
        // Integer division: an "x" 7 pixels wide gives an indent of 3.
        frameIndent_ = fontMetrics().horizontalAdvance(QLatin1Char('x')) / 2;
    }

    QStaticText laidOut_;
    QFont laidOutFont_;
    qreal laidOutHeight_ = 0;
    int frameIndent_ = 0;
};

bool fillsBackground(const host::ElementDescription& description) {
    return !std::holds_alternative<host::Transparent>(description.background);
}

Qt::FocusPolicy focusPolicy(const host::ElementDescription& description) {
    // This overrides the kind, so even a text box with this tab index takes no focus by key or
    // click.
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
    // QLabel's default guesses whether a text is rich text; as plain text, angle brackets appear
    // as written.
    label->setTextFormat(Qt::PlainText);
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
    textBox->setFrame(description.border != host::Border::None);
    textBox->setAlignment(
        (description.alignment == host::TextAlignment::Right ? Qt::AlignRight : Qt::AlignLeft) |
        Qt::AlignVCenter);
    return textBox;
}

}  // namespace

// The description is kept by pointer and read again in realize(), so it must outlive that call.
// Auto-sizing is switched off for text boxes because fitContent() works on label_, which stays
// null for them. text_ is initialized from kind_, which must stay declared before it.
FormElement::FormElement(const host::ElementDescription& description, bool takesKeysDirectly)
    : description_(&description),
      kind_(description.kind),
      autoSize_(description.autoSize && description.kind != host::ElementKind::TextBox),
      takesKeysDirectly_(takesKeysDirectly),
      leftTwips_(description.bounds.left),
      topTwips_(description.bounds.top),
      text_(kind_ == host::ElementKind::PictureBox ? QString() : toQString(description.text)),
      visible_(description.visible) {}

void FormElement::realize(QWidget& form, const QPalette& desktop) {
    if (realized()) return;
    const host::ElementDescription& description = *description_;
    switch (kind_) {
        case host::ElementKind::Label:
            label_ = makeLabel(description, form);
            label_->setText(text_);
            break;
        case host::ElementKind::PictureBox:
            label_ = makePictureBox(description, form);
            break;
        case host::ElementKind::TextBox:
            textBox_ = makeTextBox(description, form, takesKeysDirectly_);
            textBox_->setWholeText(text_);
            break;
    }
    // The widget holds the text from here on, and shownText() reads it there.
    text_.clear();
    QWidget& shown = widget();
    // The font must be set before fitContent(), whose size hint depends on it.
    applyLook(shown, description, desktop);
    shown.setGeometry(twipsToPixels(leftTwips_), twipsToPixels(topTwips_),
                      twipsToPixels(description.bounds.width),
                      twipsToPixels(description.bounds.height));
    // Comes after setGeometry(), so that an auto-sized element replaces the described width and
    // height but keeps the corner.
    fitContent();
    shown.setEnabled(enabled_);
    shown.setVisible(visible_);
}

QWidget& FormElement::widget() const {
    if (textBox_) return *textBox_;
    return *label_;
}

std::string FormElement::text() const {
    return toUtf8(shownText());
}

QString FormElement::shownText() const {
    if (!realized()) return text_;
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

void FormElement::setText(std::string_view utf8) {
    const QString text = toQString(utf8);
    if (!realized()) {
        // A picture box has no text before or after realize(), so the call is dropped.
        if (kind_ != host::ElementKind::PictureBox) text_ = text;
        return;
    }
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
    if (!realized()) return visible_;
    const QWidget& shown = widget();
    // Asks for visibility relative to the form: isVisible() would say false for every element
    // while the form itself is hidden.
    return shown.isVisibleTo(shown.parentWidget());
}

void FormElement::setVisible(bool visible) {
    visible_ = visible;
    if (realized()) widget().setVisible(visible);
}

bool FormElement::enabled() const {
    if (!realized()) return enabled_;
    const QWidget& shown = widget();
    // Likewise, a disabled form does not make its elements report themselves disabled.
    return shown.isEnabledTo(shown.parentWidget());
}

void FormElement::setEnabled(bool enabled) {
    enabled_ = enabled;
    if (realized()) widget().setEnabled(enabled);
}

void FormElement::setLeft(int twips) {
    // Kept in twips so that small steps add up: three of 10 twips make 30, exactly 2 pixels, where
    // a position read back from whole pixels would lose the remainder of each step.
    leftTwips_ = twips;
    if (realized()) widget().move(twipsToPixels(leftTwips_), twipsToPixels(topTwips_));
}

void FormElement::setTop(int twips) {
    topTwips_ = twips;
    if (realized()) widget().move(twipsToPixels(leftTwips_), twipsToPixels(topTwips_));
}

// An auto-sized label or picture box grows or shrinks to its content and
// keeps its top-left corner.
void FormElement::fitContent() {
    // Needs a realized element. autoSize_ is false for text boxes, so label_ is not null here; the
    // hint takes in the text or picture, the font and the frame.
    if (autoSize_) label_->resize(label_->sizeHint());
}

}  // namespace wubrik::host::qt
