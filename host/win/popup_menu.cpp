#include "host/win/popup_menu.h"

#include <string>
#include <utility>

#include "host/menu_entries.h"
#include "host/wide_text/utf16.h"
#include "host/win/box_font.h"
#include "host/win/handles.h"
#include "host/win/owner_drawn_menu.h"

namespace wubrik::host::win {
namespace {

// Command ids are entry indexes plus one: TrackPopupMenu says 0 for no choice.
constexpr UINT_PTR kFirstCommand = 1;

// Submenus belong to the menu they are appended to, which destroys them with it.
HMENU buildMenu(std::span<const host::MenuEntryDescription> entries, host::MenuId parent) {
    HMENU menu = CreatePopupMenu();
    if (!menu) return nullptr;
    for (const host::MenuItem& item : host::itemsUnder(entries, parent)) {
        const std::wstring caption = toUtf16(item.caption);
        if (item.opensSubmenu) {
            if (HMENU submenu = buildMenu(entries, item.id)) {
                AppendMenuW(menu, MF_STRING | MF_POPUP, reinterpret_cast<UINT_PTR>(submenu),
                            caption.c_str());
            }
        } else {
            AppendMenuW(menu, MF_STRING, kFirstCommand + static_cast<UINT_PTR>(item.id.index),
                        caption.c_str());
        }
    }
    return menu;
}

// Wine confines the pointer to a full-screen window in front through a grab of
// its own; the menu's grab ends that one as the menu closes, and Wine's window
// for it, left over the screen, then takes every later click (Wine 8 under a
// window manager: the menu would never open again). Confining the cursor to
// the pixel it is on and freeing it makes Wine grab anew. On Windows the two
// calls leave the cursor where it is, and free.
void regainPointer() {
    POINT at{};
    if (!GetCursorPos(&at)) return;
    const RECT here{at.x, at.y, at.x + 1, at.y + 1};
    ClipCursor(&here);
    ClipCursor(nullptr);
}

}  // namespace

std::optional<host::MenuId> choosePopupEntry(std::span<const host::MenuEntryDescription> entries,
                                             host::MenuId menu, HWND owner,
                                             const host::Font& fallbackFace) {
    const MenuHandle popup(buildMenu(entries, menu));
    if (!popup) return std::nullopt;
    // The system draws the entries in its menu font, unless that has no Chinese.
    std::optional<OwnerDrawnMenu> drawnHere;
    if (const auto fonts = owner ? systemFonts(owner) : std::nullopt) {
        if (FontHandle fallback = chineseFallback(fonts->lfMenuFont, fallbackFace)) {
            drawnHere.emplace(popup.get(), owner, std::move(fallback));
        }
    }
    POINT at{};
    GetCursorPos(&at);
    // The menu closes when its owner loses the foreground only if it has it.
    if (owner) SetForegroundWindow(owner);
    const BOOL command = TrackPopupMenuEx(
        popup.get(), TPM_LEFTALIGN | TPM_TOPALIGN | TPM_LEFTBUTTON | TPM_RETURNCMD | TPM_NONOTIFY,
        at.x, at.y, owner, nullptr);
    if (owner) PostMessageW(owner, WM_NULL, 0, 0);
    regainPointer();
    if (command < static_cast<BOOL>(kFirstCommand)) return std::nullopt;
    const auto index = static_cast<std::size_t>(command) - kFirstCommand;
    if (index >= entries.size()) return std::nullopt;
    return host::MenuId{static_cast<int>(index)};
}

}  // namespace wubrik::host::win
