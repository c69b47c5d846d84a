#include "host/qt/text_box.h"

#include <QInputMethodEvent>
#include <algorithm>

namespace wubrik::host::qt {
namespace {

// The box itself keeps at most kMostShown characters and, past that, gives
// all but the last kKeptShown to the part held apart, so the move costs once
// per few hundred keys. Either is several times what the box can show.
constexpr qsizetype kMostShown = 512;
constexpr qsizetype kKeptShown = 256;

}  // namespace

TextBox::TextBox(QWidget* parent, Keys keys) : QLineEdit(parent), keys_(keys) {
    setAttribute(Qt::WA_InputMethodEnabled, keys_ == Keys::ThroughInputMethod);
    connect(this, &QLineEdit::textChanged, this, [this] { holdApartTheStart(); });
}

void TextBox::setWholeText(const QString& text) {
    heldApart_.clear();
    setText(text);
}

QVariant TextBox::inputMethodQuery(Qt::InputMethodQuery query) const {
    if (query == Qt::ImEnabled && keys_ == Keys::Directly) return false;
    return QLineEdit::inputMethodQuery(query);
}

// What an input method sends a box that refused it is left over from a box
// that took it (a prompt that closed half-way through a word): it was never
// typed here.
void TextBox::inputMethodEvent(QInputMethodEvent* event) {
    if (keys_ == Keys::Directly) {
        event->accept();
        return;
    }
    QLineEdit::inputMethodEvent(event);
}

void TextBox::holdApartTheStart() {
    if (text().size() <= kMostShown) return;
    const qsizetype moved = text().size() - kKeptShown;
    const int cursor = cursorPosition();
    heldApart_ += text().left(moved);
    setText(text().mid(moved));
    setCursorPosition(std::max(0, cursor - static_cast<int>(moved)));
}

}  // namespace wubrik::host::qt
