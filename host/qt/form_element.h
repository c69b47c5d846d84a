#pragma once

#include <QString>

#include "host/form_backend.h"
#include "host/form_description.h"

class QLabel;
class QPalette;
class QWidget;

namespace wubrik::host::qt {

class TextBox;

// One element of an open form: a label or picture box (a QLabel that keeps
// presses to itself) or a text box (a TextBox), in the state its description
// gives. Its place is kept in twips, as the game set it: a pixel holds 15
// twips and the game moves by steps that are not whole pixels.
//
// The widget is built only by realize(), when the form first shows: until
// then the element keeps its state itself, so the start-up handler and the
// name prompt before it pay for no widget, font or picture.
class FormElement final : public host::ElementBackend {
public:
    // Text boxes of a form that previews keys take no input method:
    // committed text would pass the key preview by.
    FormElement(const host::ElementDescription& description, bool takesKeysDirectly);

    // Builds the widget, a child of form, in the state the element now holds.
    void realize(QWidget& form, const QPalette& desktop);
    bool realized() const { return label_ || textBox_; }

    host::ElementKind kind() const { return kind_; }
    // Only once realized.
    QWidget& widget() const;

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

private:
    QString shownText() const;
    void fitContent();

    const host::ElementDescription* description_;
    host::ElementKind kind_;
    bool autoSize_;
    bool takesKeysDirectly_;
    QLabel* label_ = nullptr;     // a label or a picture box, owned by the form
    TextBox* textBox_ = nullptr;  // a text box, owned by the form
    int leftTwips_;
    int topTwips_;
    // Until realized: what the widget will show.
    QString text_;
    bool visible_;
    bool enabled_ = true;
};

}  // namespace wubrik::host::qt
