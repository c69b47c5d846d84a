#pragma once
// A popup menu whose entries the game draws itself, in a font of its choosing:
// for a system whose menu font draws Chinese as empty squares
// (host/win/box_font.h). While it lives, every entry of the menu and of its
// submenus is drawn by it, through a subclass of the window that owns the
// menu; the system still draws the submenus' arrows.

#include <windows.h>

#include <deque>
#include <string>

#include "host/win/handles.h"

namespace wubrik::host::win {

class OwnerDrawnMenu {
public:
    OwnerDrawnMenu(HMENU menu, HWND owner, FontHandle font);
    ~OwnerDrawnMenu();
    OwnerDrawnMenu(const OwnerDrawnMenu&) = delete;
    OwnerDrawnMenu& operator=(const OwnerDrawnMenu&) = delete;

private:
    static LRESULT CALLBACK ownerProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                           UINT_PTR id, DWORD_PTR self);
    void takeOver(HMENU menu);
    bool isOurs(ULONG_PTR itemData) const;
    void onMeasureItem(HWND window, MEASUREITEMSTRUCT* item) const;
    void onDrawItem(const DRAWITEMSTRUCT* item) const;

    HWND owner_;
    FontHandle font_;
    std::deque<std::wstring> captions_;  // each entry's data points at its caption
};

}  // namespace wubrik::host::win
