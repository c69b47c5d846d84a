#include "host/qt/text_box.h"

#include <algorithm>

namespace wubrik::host::qt {
namespace {

// The box itself keeps at most kMostShown characters and, past that, gives
// all but the last kKeptShown to the part held apart, so the move costs once
// per few hundred keys. Either is several times what the box can show.
constexpr qsizetype kMostShown = 512;
constexpr qsizetype kKeptShown = 256;

}  // namespace

TextBox::TextBox(QWidget* parent) : QLineEdit(parent) {
    connect(this, &QLineEdit::textChanged, this, [this] { holdApartTheStart(); });
}

void TextBox::setWholeText(const QString& text) {
    heldApart_.clear();
    setText(text);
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
