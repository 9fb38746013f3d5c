#include "ui/work/WorkTray.h"

#include "platform/Dialogs.h"
#include "platform/Notifier.h"
#ifndef _WIN32
#include "platform/desktop/DBusNotifier.h"
#include "platform/desktop/TrayHost.h"
#endif
#include "platform/qtcore/FetchWait.h"
#include "platform/widgets/WindowRestore.h"
#include "ui/work/Artwork.h"
#include "ui/work/TrayEvent.h"

#ifndef _WIN32
#include <QDBusConnection>
#include <QDBusServiceWatcher>
#endif
#include <QEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace torvane::ui::work {

namespace {

const QString ShowWindowText = QStringLiteral("显示主窗口");
const QString QuitText = QStringLiteral("退出");
const QString WatcherService = QStringLiteral("org.kde.StatusNotifierWatcher");

// How often a notification area that tells no one when it goes (an X11
// system tray) is looked for while the window hides in it.
constexpr int PresenceCheckMs = 2000;

bool onWayland()
{
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

#ifdef _WIN32
// Windows' notification area, which the taskbar always has.
bool statusNotifierHost()
{
    return false;
}

std::function<bool()> desktopTray(bool)
{
    return [] { return QSystemTrayIcon::isSystemTrayAvailable(); };
}

// Windows' own notifications: the icon's balloon, which the system shows as
// a toast.
class BalloonNotifier final : public platform::Notifier {
public:
    explicit BalloonNotifier(QSystemTrayIcon* icon) : m_icon(icon) {}
    bool notify(const QString& summary, const QString& body) override
    {
        if (!m_icon->isVisible() || !QSystemTrayIcon::supportsMessages())
            return false;
        m_icon->showMessage(summary, body, QSystemTrayIcon::Information);
        return true;
    }

private:
    QSystemTrayIcon* m_icon;
};

std::shared_ptr<platform::Notifier> desktopNotifier(QSystemTrayIcon* icon)
{
    return std::make_shared<BalloonNotifier>(icon);
}
#else
bool statusNotifierHost()
{
    return platform::StatusNotifierHostPresent();
}

// The notification area as the toolkit's icon uses it: a StatusNotifier host
// on the session bus where there was one when the icon was made (asked afresh,
// since the toolkit keeps its first answer), else the X11 system tray.
std::function<bool()> desktopTray(bool statusNotifier)
{
    return [statusNotifier] {
        if (!QSystemTrayIcon::isSystemTrayAvailable())
            return false;
        return !statusNotifier || platform::StatusNotifierHostPresent();
    };
}

std::shared_ptr<platform::Notifier> desktopNotifier(QSystemTrayIcon*)
{
    return std::make_shared<platform::DBusNotifier>(platform::DBusNotifier::Wait::No);
}
#endif

} // namespace

int TrayEventCode(QSystemTrayIcon::ActivationReason reason)
{
    return TrayEventCode(static_cast<TrayActivation>(reason));
}

static_assert(int(TrayActivation::Trigger) == QSystemTrayIcon::Trigger
              && int(TrayActivation::DoubleClick) == QSystemTrayIcon::DoubleClick
              && int(TrayActivation::Context) == QSystemTrayIcon::Context
              && int(TrayActivation::MiddleClick) == QSystemTrayIcon::MiddleClick
              && int(TrayActivation::Unknown) == QSystemTrayIcon::Unknown);

WorkTray::WorkTray(QWidget* window, Hooks hooks)
    : QObject(window),
      m_window(window),
      m_hooks(std::move(hooks)),
      m_icon(new QSystemTrayIcon(this)),
      m_menu(std::make_unique<QMenu>()),
      m_presence(new QTimer(this))
{
    const bool statusNotifier = statusNotifierHost();
    if (!m_hooks.trayAvailable)
        m_hooks.trayAvailable = desktopTray(statusNotifier);
    if (!m_hooks.notifier)
        m_hooks.notifier = desktopNotifier(m_icon);

    m_icon->setObjectName(QStringLiteral("TrayIcon"));
    m_icon->setIcon(artwork::programIcon());
    m_icon->setToolTip(platform::ApplicationTitle);
    // A click on the icon or its menu while a fetch waits is handled after
    // the wait, like any other click.
    connect(m_icon, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        platform::FetchWait::runWhenFree(this, [this, reason] { activated(reason); });
    });
    m_menu->setObjectName(QStringLiteral("TrayMenu"));
    m_menu->addAction(ShowWindowText, this, [this] { platform::FetchWait::runWhenFree(this, [this] { showWindow(); }); });
    m_menu->addAction(QuitText, this, [this] {
        platform::FetchWait::runWhenFree(this, [this] {
            if (m_hooks.requestClose)
                m_hooks.requestClose();
        });
    });
    m_icon->setContextMenu(m_menu.get());

    // A StatusNotifier host says when it goes (a panel that restarts, an
    // extension switched off); an X11 tray (or Windows' taskbar, which
    // Explorer may restart) is looked for while it matters.
#ifndef _WIN32
    if (statusNotifier) {
        auto* watcher = new QDBusServiceWatcher(WatcherService, QDBusConnection::sessionBus(),
                                                QDBusServiceWatcher::WatchForUnregistration, this);
        connect(watcher, &QDBusServiceWatcher::serviceUnregistered, this, &WorkTray::checkTray);
        QDBusConnection::sessionBus().connect(WatcherService, QStringLiteral("/StatusNotifierWatcher"), WatcherService,
                                              QStringLiteral("StatusNotifierHostUnregistered"), this,
                                              SLOT(checkTray()));
    } else
#endif
    {
        m_presence->setInterval(PresenceCheckMs);
        connect(m_presence, &QTimer::timeout, this, &WorkTray::checkTray);
    }

    m_window->installEventFilter(this);
}

WorkTray::~WorkTray() = default;

void WorkTray::show()
{
    // Without a notification area the toolkit would look for an X11 one,
    // which on Wayland only complains.
    if (onWayland() && !m_hooks.trayAvailable())
        return;
    m_icon->show();
}

void WorkTray::remove()
{
    m_icon->hide();
}

void WorkTray::runStarted()
{
    m_notices.runStarted();
}

void WorkTray::statusShown(const QString& text)
{
    if (const std::optional<QString> notice = m_notices.statusShown(text, windowInView()))
        m_hooks.notifier->notify(platform::ApplicationTitle, *notice);
}

bool WorkTray::windowInView() const
{
    return m_window->isVisible() && !m_window->isMinimized();
}

bool WorkTray::eventFilter(QObject* watched, QEvent* event)
{
    // The request to minimise, as the window's state changes with it: on
    // Wayland nothing else ever says so.
    if (watched == m_window && event->type() == QEvent::Show)
        m_hidden = false; // shown, by the tray or by anything else
    if (watched == m_window && event->type() == QEvent::Show && !m_watchingWindowState && m_window->windowHandle()) {
        m_watchingWindowState = true;
        connect(m_window->windowHandle(), &QWindow::windowStateChanged, this, [this](Qt::WindowState state) {
            if (state == Qt::WindowMinimized)
                minimiseRequested();
        });
    }
    return QObject::eventFilter(watched, event);
}

void WorkTray::minimiseRequested()
{
    if (!HidesWhenMinimised(true, m_hooks.trayAvailable()))
        return;
    // Hidden once the minimise has been handled through (and, like every
    // reaction to the user, only after a fetch's wait).
    QTimer::singleShot(0, this, [this] {
        platform::FetchWait::runWhenFree(this, [this] {
            if (!m_window->isVisible())
                return;
            m_window->hide();
            m_hidden = true;
            if (m_presence->interval() > 0)
                m_presence->start();
        });
    });
}

void WorkTray::activated(QSystemTrayIcon::ActivationReason reason)
{
    if (RestoresWindow(TrayEventCode(reason)))
        showWindow();
}

void WorkTray::showWindow()
{
    m_hidden = false;
    m_presence->stop();
    // A Wayland client cannot un-minimise or raise itself: hidden and shown,
    // the window is mapped anew, which the compositor shows in front.
    if (onWayland() && m_window->isVisible() && m_window->isMinimized())
        m_window->hide();
    platform::restoreWindow(m_window);
}

void WorkTray::checkTray()
{
    if (m_hidden && !m_window->isVisible() && !m_hooks.trayAvailable())
        showWindow();
}

} // namespace torvane::ui::work
