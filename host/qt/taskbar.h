#pragma once

class QWidget;

namespace wubrik::host::qt {

// Keeps a top-level window off the desktop's taskbar where that costs the
// player nothing. Call before the window is first shown.
//  - Windows: a tool window, which has no taskbar button.
//  - X11: nothing. Window managers such as openbox and xfwm4 leave a window
//    that skips the taskbar (or the pager) out of their focus order: when one
//    of its boxes closed they gave the keyboard to another program's window
//    and raised that over it, and Alt+Tab could not find it again. A window
//    that fills the screen covers the taskbar anyway.
//  - Elsewhere (offscreen, Wayland) there is no taskbar to keep off, or no way.
void keepOffTaskbar(QWidget& window);

}  // namespace wubrik::host::qt
