/*
 * Takes over the drawing of a menu's entries by saving each caption, marking the entry owner-drawn
 * and answering the owner window's measure and draw messages. The constructor walks the menu and
 * its submenus first and subclasses the owner after. From then on the item data, a pointer into
 * captions_, links each message to its caption. The entries are not turned back on destruction, so
 * the object must live as long as the menu can be shown.
 */
#include "host/win/owner_drawn_menu.h"

// After windows.h, which it needs.
#include <commctrl.h>

#include <algorithm>
#include <utility>

namespace wubrik::host::win {
namespace {

// Procedure and id together name the subclass on a window, so a second object on the same owner
// would replace the first one's pointer: one at a time per owner.
constexpr UINT_PTR kOwnerDrawnMenu = 1;

// Asks twice: the first call, without a buffer, yields the length, the second the text. A caption
// of 4 characters gets a buffer of 5 for the terminator, and is cut back to the 4 the second call
// reports. A failed call gives an empty caption.
std::wstring captionOf(HMENU menu, UINT position) {
    MENUITEMINFOW item{};
    item.cbSize = sizeof(item);
    item.fMask = MIIM_STRING;
    if (!GetMenuItemInfoW(menu, position, TRUE, &item)) return {};
    std::wstring caption(item.cch + 1, L'\0');
    item.dwTypeData = caption.data();
    item.cch = static_cast<UINT>(caption.size());
    if (!GetMenuItemInfoW(menu, position, TRUE, &item)) return {};
    caption.resize(item.cch);
    return caption;
}

}  // namespace

OwnerDrawnMenu::OwnerDrawnMenu(HMENU menu, HWND owner, FontHandle font)
    : owner_(owner), font_(std::move(font)) {
    takeOver(menu);
    SetWindowSubclass(owner_, ownerProcedure, kOwnerDrawnMenu, reinterpret_cast<DWORD_PTR>(this));
}

OwnerDrawnMenu::~OwnerDrawnMenu() {
    RemoveWindowSubclass(owner_, ownerProcedure, kOwnerDrawnMenu);
}

// Calls itself for each submenu, so all levels share captions_. Each caption is read before its
// entry changes type.
void OwnerDrawnMenu::takeOver(HMENU menu) {
    const int count = GetMenuItemCount(menu);
    for (int i = 0; i < count; ++i) {
        const auto position = static_cast<UINT>(i);
        captions_.push_back(captionOf(menu, position));
        MENUITEMINFOW item{};
        item.cbSize = sizeof(item);
        // Only type and data are in the mask, so an entry keeps its command id, state and submenu.
        item.fMask = MIIM_FTYPE | MIIM_DATA;
        item.fType = MFT_OWNERDRAW;
        // The address must stay good while more captions are added. A deque's push_back leaves its
        // elements in place; a vector would move them as it grows.
        item.dwItemData = reinterpret_cast<ULONG_PTR>(&captions_.back());
        SetMenuItemInfoW(menu, position, TRUE, &item);
        if (HMENU submenu = GetSubMenu(menu, i)) takeOver(submenu);
    }
}

// Compares addresses without following itemData, since the owner may get these messages for
// another menu whose data is no string pointer.
bool OwnerDrawnMenu::isOurs(ULONG_PTR itemData) const {
    return std::ranges::any_of(captions_, [itemData](const std::wstring& caption) {
        return reinterpret_cast<ULONG_PTR>(&caption) == itemData;
    });
}

LRESULT CALLBACK OwnerDrawnMenu::ownerProcedure(HWND window, UINT message, WPARAM wParam,
                                                LPARAM lParam, UINT_PTR, DWORD_PTR self) {
    const auto* menu = reinterpret_cast<const OwnerDrawnMenu*>(self);
    if (message == WM_MEASUREITEM) {
        auto* item = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
        if (item->CtlType == ODT_MENU && menu->isOurs(item->itemData)) {
            menu->onMeasureItem(window, item);
            return TRUE;
        }
    } else if (message == WM_DRAWITEM) {
        const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        if (item->CtlType == ODT_MENU && menu->isOurs(item->itemData)) {
            menu->onDrawItem(item);
            return TRUE;
        }
    }
    // Everything else, other menus' entries and owner-drawn controls included, goes on down the
    // subclass chain.
    return DefSubclassProc(window, message, wParam, lParam);
}

// As the system lays out its own entries: room for a check mark on the left,
// the caption, a margin of the same on the right.
void OwnerDrawnMenu::onMeasureItem(HWND window, MEASUREITEMSTRUCT* item) const {
    const auto& caption = *reinterpret_cast<const std::wstring*>(item->itemData);
    const UINT dpi = GetDpiForWindow(window);
    HDC dc = GetDC(window);
    // The text must be measured in the font it is drawn in, or the width would not fit it.
    const HGDIOBJ previous = SelectObject(dc, font_.get());
    SIZE text{};
    GetTextExtentPoint32W(dc, caption.c_str(), static_cast<int>(caption.size()), &text);
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    SelectObject(dc, previous);
    ReleaseDC(window, dc);
    const int check = GetSystemMetricsForDpi(SM_CXMENUCHECK, dpi);
    // With a check mark 16 wide and text 60 wide: 16 + 60 + 8 = 84.
    item->itemWidth = static_cast<UINT>(check + text.cx + check / 2);
    // The height never falls below the check mark's; the 4 extra pixels are not scaled with the
    // dpi.
    item->itemHeight =
        static_cast<UINT>(std::max<int>(metrics.tmHeight + metrics.tmExternalLeading + 4,
                                        GetSystemMetricsForDpi(SM_CYMENUCHECK, dpi)));
}

void OwnerDrawnMenu::onDrawItem(const DRAWITEMSTRUCT* item) const {
    const auto& caption = *reinterpret_cast<const std::wstring*>(item->itemData);
    const bool selected = (item->itemState & ODS_SELECTED) != 0;
    const bool greyed = (item->itemState & (ODS_GRAYED | ODS_DISABLED)) != 0;
    HDC dc = item->hDC;
    FillRect(dc, &item->rcItem, GetSysColorBrush(selected ? COLOR_HIGHLIGHT : COLOR_MENU));
    // Greyed wins over selected: such an entry keeps grey text even on the highlight ground.
    const COLORREF previousColour = SetTextColor(dc, GetSysColor(greyed     ? COLOR_GRAYTEXT
                                                                 : selected ? COLOR_HIGHLIGHTTEXT
                                                                            : COLOR_MENUTEXT));
    // Otherwise the text would paint its own background over the fill.
    const int previousMode = SetBkMode(dc, TRANSPARENT);
    const HGDIOBJ previousFont = SelectObject(dc, font_.get());
    RECT text = item->rcItem;
    // Skips the same check mark width that onMeasureItem reserved on the left.
    text.left += GetSystemMetricsForDpi(SM_CXMENUCHECK, GetDpiForWindow(owner_));
    DrawTextW(dc, caption.c_str(), static_cast<int>(caption.size()), &text,
              DT_SINGLELINE | DT_VCENTER | DT_LEFT);
    // The DC is only lent for this entry, so font, mode and colour go back as they were.
    SelectObject(dc, previousFont);
    SetBkMode(dc, previousMode);
    SetTextColor(dc, previousColour);
}

}  // namespace wubrik::host::win
