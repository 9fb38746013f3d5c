#include "ui/work/WorkTray.h"

#include "platform/Dialogs.h"
#include "platform/qt/FetchWait.h"

#include <QEvent>
#include <QIcon>
#include <QTimer>
#include <QWidget>

namespace torvane::ui::work {

int TrayEventCode(QSystemTrayIcon::ActivationReason reason)
{
    return TrayEventCode(static_cast<TrayActivation>(reason));
}

static_assert(int(TrayActivation::Trigger) == QSystemTrayIcon::Trigger
              && int(TrayActivation::DoubleClick) == QSystemTrayIcon::DoubleClick
              && int(TrayActivation::Context) == QSystemTrayIcon::Context
              && int(TrayActivation::MiddleClick) == QSystemTrayIcon::MiddleClick
              && int(TrayActivation::Unknown) == QSystemTrayIcon::Unknown);

WorkTray::WorkTray(QWidget& window) : QObject(&window), m_window(window), m_icon(new QSystemTrayIcon(&window))
{
    m_icon->setObjectName(QStringLiteral("TrayIcon"));
    // A click on the icon while a fetch waits is handled after the wait, like
    // any other click.
    connect(m_icon, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        platform::FetchWait::runWhenFree(this, [this, reason] { activated(reason); });
    });
    m_window.installEventFilter(this);
}

void WorkTray::show(const QIcon& icon)
{
    m_icon->setIcon(icon);
    m_icon->setToolTip(platform::ApplicationTitle);
    // Without a notification area this does nothing, and the program carries on.
    m_icon->show();
}

void WorkTray::remove()
{
    m_icon->hide();
}

bool WorkTray::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == &m_window && event->type() == QEvent::WindowStateChange
        && HidesWhenMinimised(m_window.isMinimized(), QSystemTrayIcon::isSystemTrayAvailable())) {
        // Hidden once the minimise has been handled through (and, like every
        // reaction to the user, only after a fetch's wait).
        QTimer::singleShot(0, this, [this] { platform::FetchWait::runWhenFree(this, [this] { hideIfMinimised(); }); });
    }
    return QObject::eventFilter(watched, event);
}

void WorkTray::hideIfMinimised()
{
    if (m_window.isMinimized())
        m_window.hide();
}

void WorkTray::activated(QSystemTrayIcon::ActivationReason reason)
{
    if (!RestoresWindow(TrayEventCode(reason)))
        return;
    m_window.setWindowState(m_window.windowState() & ~Qt::WindowMinimized);
    m_window.show();
    m_window.raise();
    m_window.activateWindow();
}

} // namespace torvane::ui::work
