#pragma once

#include <QPoint>
#include <optional>
#include <span>

#include "host/form_description.h"

class QWidget;

namespace wubrik::host::qt {

// Shows the visible entries whose parent is menu as a popup at the point given
// (an entry with entries of its own opens them as a submenu) and waits for the
// player. The chosen entry, or nothing when the menu was dismissed. The click
// that dismisses it by pressing elsewhere does nothing else.
std::optional<host::MenuId> choosePopupEntry(std::span<const host::MenuEntryDescription> entries,
                                             host::MenuId menu, const QPoint& at, QWidget* parent);

}  // namespace wubrik::host::qt
