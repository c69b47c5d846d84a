#pragma once

#include <QLineEdit>
#include <QString>

namespace wubrik::host::qt {

// A single-line text box with no length limit that stays quick however much
// is typed into it. A QLineEdit lays out its whole text again on every key,
// so a line that only grows (the typing line takes every key of a game) would
// cost more with each key: after 10,000 characters, some 6 ms a key. This box
// holds what scrolled far out of sight apart, and edits and lays out only the
// last stretch; wholeText() gives the whole line.
class TextBox final : public QLineEdit {
public:
    explicit TextBox(QWidget* parent);

    QString wholeText() const { return heldApart_ + text(); }
    void setWholeText(const QString& text);

private:
    void holdApartTheStart();

    QString heldApart_;
};

}  // namespace wubrik::host::qt
