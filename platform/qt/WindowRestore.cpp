/*
 * Brings a window back from minimized and to the front, then puts an active modal dialog above it,
 * since that dialog blocks its input.
 */
#include "platform/qt/WindowRestore.h"

#include <QApplication>
#include <QWidget>

namespace torvane::platform {

void restoreWindow(QWidget* window)
{
    window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->show();
    window->raise();
    window->activateWindow();
    if (QWidget* modal = QApplication::activeModalWidget(); modal && modal != window) {
        modal->raise();
        modal->activateWindow();
    }
}

} // namespace torvane::platform
