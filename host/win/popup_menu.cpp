#include "host/win/popup_menu.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "host/win/handles.h"
#include "host/win/utf16.h"

namespace wubrik::host::win {
namespace {

// Command ids are entry indexes plus one: TrackPopupMenu says 0 for no choice.
constexpr UINT_PTR kFirstCommand = 1;

bool hasEntries(std::span<const host::MenuEntryDescription> entries, std::string_view name) {
    return !name.empty() &&
           std::ranges::any_of(entries, [name](const auto& e) { return e.parent == name; });
}

// Submenus belong to the menu they are appended to, which destroys them with it.
HMENU buildMenu(std::span<const host::MenuEntryDescription> entries, std::string_view parent) {
    HMENU menu = CreatePopupMenu();
    if (!menu) return nullptr;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const auto& entry = entries[i];
        if (entry.parent != parent || !entry.visible) continue;
        const std::wstring caption = toUtf16(entry.caption);
        if (hasEntries(entries, entry.name)) {
            if (HMENU submenu = buildMenu(entries, entry.name)) {
                AppendMenuW(menu, MF_STRING | MF_POPUP, reinterpret_cast<UINT_PTR>(submenu),
                            caption.c_str());
            }
        } else {
            AppendMenuW(menu, MF_STRING, kFirstCommand + i, caption.c_str());
        }
    }
    return menu;
}

}  // namespace

std::optional<host::MenuId> choosePopupEntry(std::span<const host::MenuEntryDescription> entries,
                                             host::MenuId menu, HWND owner) {
    if (menu.index < 0 || menu.index >= static_cast<int>(entries.size())) return std::nullopt;
    const MenuHandle popup(buildMenu(entries, entries[static_cast<std::size_t>(menu.index)].name));
    if (!popup) return std::nullopt;
    POINT at{};
    GetCursorPos(&at);
    // The menu closes when its owner loses the foreground only if it has it.
    if (owner) SetForegroundWindow(owner);
    const BOOL command = TrackPopupMenuEx(
        popup.get(), TPM_LEFTALIGN | TPM_TOPALIGN | TPM_LEFTBUTTON | TPM_RETURNCMD | TPM_NONOTIFY,
        at.x, at.y, owner, nullptr);
    if (owner) PostMessageW(owner, WM_NULL, 0, 0);
    if (command < static_cast<BOOL>(kFirstCommand)) return std::nullopt;
    const auto index = static_cast<std::size_t>(command) - kFirstCommand;
    if (index >= entries.size()) return std::nullopt;
    return host::MenuId{static_cast<int>(index)};
}

}  // namespace wubrik::host::win
