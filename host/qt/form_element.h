#pragma once

#include <QString>

#include "host/form_description.h"

class QLabel;
class QPalette;
class QWidget;

namespace wubrik::host::qt {

class TextBox;

// One element of an open form: a label or picture box (a QLabel that keeps
// presses to itself) or a text box (a TextBox), built in the state its
// description gives. Its place is kept in twips, as the game set it: a pixel
// holds 15 twips and the game moves by steps that are not whole pixels.
class FormElement {
public:
    // The widget becomes a child of form. Text boxes of a form that previews
    // keys take no input method: committed text would pass the key preview by.
    FormElement(const host::ElementDescription& description, QWidget& form, const QPalette& desktop,
                bool takesKeysDirectly);

    host::ElementKind kind() const { return kind_; }
    QWidget& widget() const;
    // Where the form's keyboard focus goes first, or kNeverFocused.
    int tabIndex() const { return tabIndex_; }

    // A label's caption or a text box's text; a picture box has none.
    QString text() const;
    void setText(const QString& text);
    bool visible() const;
    void setVisible(bool visible);
    bool enabled() const;
    void setEnabled(bool enabled);
    int left() const { return leftTwips_; }
    void setLeft(int twips);
    int top() const { return topTwips_; }
    void setTop(int twips);

private:
    void fitContent();

    host::ElementKind kind_;
    bool autoSize_;
    int tabIndex_;
    QLabel* label_ = nullptr;     // a label or a picture box, owned by the form
    TextBox* textBox_ = nullptr;  // a text box, owned by the form
    int leftTwips_;
    int topTwips_;
};

}  // namespace wubrik::host::qt
