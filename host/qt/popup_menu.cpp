/*
 * Builds a temporary QMenu tree from the flat entry list, recursing once per submenu, runs it, and
 * maps the chosen action back to its entry through the index stored on it.
 */
#include "host/qt/popup_menu.h"

#include <QAction>
#include <QMenu>

#include "host/menu_entries.h"
#include "host/qt/text.h"

namespace wubrik::host::qt {
namespace {

void addEntries(QMenu& menu, std::span<const host::MenuEntryDescription> entries,
                host::MenuId parent) {
    // The recursion sets this on submenus too; without it Qt may replay the dismissing press to
    // the widget beneath.
    menu.setAttribute(Qt::WA_NoMouseReplay);
    for (const host::MenuItem& item : host::itemsUnder(entries, parent)) {
        if (item.opensSubmenu) {
            addEntries(*menu.addMenu(toQString(item.caption)), entries, item.id);
        } else {
            menu.addAction(toQString(item.caption))->setData(item.id.index);
        }
    }
}

}  // namespace

std::optional<host::MenuId> choosePopupEntry(std::span<const host::MenuEntryDescription> entries,
                                             host::MenuId menu, const QPoint& at, QWidget* parent) {
    QMenu popup(parent);
    addEntries(popup, entries, menu);
    const QAction* chosen = popup.exec(at);
    // A submenu's own action carries no data and so is no choice; index 0 is one, since validity
    // is tested, not the value.
    if (!chosen || !chosen->data().isValid()) return std::nullopt;
    return host::MenuId{chosen->data().toInt()};
}

}  // namespace wubrik::host::qt
