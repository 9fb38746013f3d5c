#include "widgets/WindowRestore.h"

#include <QApplication>
#include <QWidget>
#include <QWindow>

namespace torvane::widgets {

void RestoreWindow(QWidget* window)
{
    window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    // A minimise asked of the window itself (Wayland's decorations do) may
    // be known to its native window only.
    if (QWindow* handle = window->windowHandle())
        handle->setWindowStates(handle->windowStates() & ~Qt::WindowMinimized);
    window->show();
    window->raise();
    window->activateWindow();
    if (QWidget* modal = QApplication::activeModalWidget(); modal && modal != window) {
        modal->raise();
        modal->activateWindow();
    }
}

} // namespace torvane::widgets
