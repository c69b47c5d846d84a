#pragma once

#include <QLineEdit>
#include <QString>
#include <QVariant>

class QInputMethodEvent;

namespace wubrik::host::qt {

// A single-line text box with no length limit that stays quick however much
// is typed into it. A QLineEdit lays out its whole text again on every key,
// so a line that only grows (the typing line takes every key of a game) would
// cost more with each key: after 10,000 characters, some 6 ms a key. This box
// holds what scrolled far out of sight apart, and edits and lays out only the
// last stretch; wholeText() gives the whole line.
//
// A box that takes keys directly refuses input methods: it answers their
// question whether it takes their text with no, and drops any text one sends
// it all the same. Qt's attribute for that is not enough on its own, because a
// QLineEdit answers the question itself, yes, whatever the attribute says; an
// input method left on would then take every key before the window sees it.
class TextBox final : public QLineEdit {
public:
    enum class Keys { ThroughInputMethod, Directly };

    TextBox(QWidget* parent, Keys keys);

    QString wholeText() const { return heldApart_ + text(); }
    void setWholeText(const QString& text);

    using QLineEdit::inputMethodQuery;
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

protected:
    void inputMethodEvent(QInputMethodEvent* event) override;

private:
    void holdApartTheStart();

    Keys keys_;
    QString heldApart_;
};

}  // namespace wubrik::host::qt
