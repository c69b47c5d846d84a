#pragma once

class QWidget;

namespace wubrik::host::qt {

// Keeps a top-level window off the desktop's taskbar (and pager). Call before
// the window is first shown.
//  - X11: the window stays an ordinary window (so window managers maximize it
//    and give it the keyboard as usual) and carries _NET_WM_STATE_SKIP_TASKBAR
//    and _NET_WM_STATE_SKIP_PAGER from the start; Qt keeps states it finds on a
//    window it maps.
//  - Windows: a tool window, which has no taskbar button.
//  - Elsewhere (offscreen, Wayland) there is no taskbar to keep off, or no way.
void keepOffTaskbar(QWidget& window);

}  // namespace wubrik::host::qt
