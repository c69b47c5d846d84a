#include "host/qt/popup_menu.h"

#include <QAction>
#include <QMenu>
#include <algorithm>
#include <string_view>

#include "host/qt/text.h"

namespace wubrik::host::qt {
namespace {

bool hasEntries(std::span<const host::MenuEntryDescription> entries, std::string_view name) {
    // Top-level entries name no parent: an unnamed entry holds none of them.
    return !name.empty() &&
           std::ranges::any_of(entries, [name](const auto& e) { return e.parent == name; });
}

void addEntries(QMenu& menu, std::span<const host::MenuEntryDescription> entries,
                std::string_view parent) {
    menu.setAttribute(Qt::WA_NoMouseReplay);
    for (int i = 0; i < static_cast<int>(entries.size()); ++i) {
        const auto& entry = entries[i];
        if (entry.parent != parent || !entry.visible) continue;
        if (hasEntries(entries, entry.name)) {
            addEntries(*menu.addMenu(toQString(entry.caption)), entries, entry.name);
        } else {
            menu.addAction(toQString(entry.caption))->setData(i);
        }
    }
}

}  // namespace

std::optional<host::MenuId> choosePopupEntry(std::span<const host::MenuEntryDescription> entries,
                                             host::MenuId menu, const QPoint& at, QWidget* parent) {
    if (menu.index < 0 || menu.index >= static_cast<int>(entries.size())) return std::nullopt;
    QMenu popup(parent);
    addEntries(popup, entries, entries[menu.index].name);
    const QAction* chosen = popup.exec(at);
    if (!chosen || !chosen->data().isValid()) return std::nullopt;
    return host::MenuId{chosen->data().toInt()};
}

}  // namespace wubrik::host::qt
