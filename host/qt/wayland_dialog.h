#pragma once
// Wayland lets no program place its own windows: the compositor does. GNOME's
// (mutter) centres a box only when it knows the box is a modal dialog, which
// it learns through GTK's own protocol (gtk_shell1's set_modal) and Qt does
// not speak: over the window it is a box of, or, for one with no window
// under it, on the screen. Without that it puts a box at the screen's top
// left. KDE's (KWin) centres boxes anyway and offers no gtk_shell1, so
// nothing is said there.

class QWidget;

namespace wubrik::host::qt {

// Call before `box` first shows. On Wayland, when the compositor offers
// gtk_shell1, the box is made known as a modal dialog (of its parent, if it
// has one) before its first frame, when the compositor places it. Elsewhere,
// and where anything is missing, it does nothing.
void markDialogOnWayland(QWidget& box);

}  // namespace wubrik::host::qt
