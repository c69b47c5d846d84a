/*
 * Sets a window flag on Windows and does nothing elsewhere.
 */
#include "host/qt/taskbar.h"

#include <QWidget>

namespace wubrik::host::qt {

void keepOffTaskbar(QWidget& window) {
#if defined(Q_OS_WIN)
    // Changing flags hides a window already shown.
    window.setWindowFlag(Qt::Tool);
#else
    (void)window;
#endif
}

}  // namespace wubrik::host::qt
