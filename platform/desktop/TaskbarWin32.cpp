/*
 * Answers tray and balloon requests on Windows through Qt's QSystemTrayIcon alone.
 */
#include "platform/desktop/TaskbarWin32.h"

#include <QSystemTrayIcon>

namespace torvane::platform {

bool TaskbarTrayArea::available()
{
    return QSystemTrayIcon::isSystemTrayAvailable();
}

bool TaskbarTrayArea::watchGone(QObject*, std::function<void()>)
{
    return false;
}

bool BalloonNotifier::notify(const QString& summary, const QString& body)
{
    if (!m_icon->isVisible() || !QSystemTrayIcon::supportsMessages())
        return false;
    m_icon->showMessage(summary, body, QSystemTrayIcon::Information);
    // True means the message was handed to Qt; showMessage returns no result to check.
    return true;
}

} // namespace torvane::platform
