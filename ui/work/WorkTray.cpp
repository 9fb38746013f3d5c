#include "ui/work/WorkTray.h"

#include "logic/work/TrayEvent.h"
#include "platform/ApplicationTitle.h"
#include "platform/Notifier.h"
#include "platform/TrayArea.h"
#include "platform/qtcore/FetchWait.h"
#include "ui/work/Artwork.h"
#include "widgets/WindowRestore.h"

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

// How often a notification area that tells no one when it goes (an X11
// system tray) is looked for while the window hides in it.
constexpr int PresenceCheckMs = 2000;

bool onWayland()
{
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

} // namespace

int TrayEventCode(QSystemTrayIcon::ActivationReason reason)
{
    return logic::work::TrayEventCode(static_cast<logic::work::TrayActivation>(reason));
}

static_assert(int(logic::work::TrayActivation::Trigger) == QSystemTrayIcon::Trigger
              && int(logic::work::TrayActivation::DoubleClick) == QSystemTrayIcon::DoubleClick
              && int(logic::work::TrayActivation::Context) == QSystemTrayIcon::Context
              && int(logic::work::TrayActivation::MiddleClick) == QSystemTrayIcon::MiddleClick
              && int(logic::work::TrayActivation::Unknown) == QSystemTrayIcon::Unknown);

WorkTray::WorkTray(QWidget* window, std::function<void()> requestClose, const Desktop& desktop)
    : QObject(window), m_window(window), m_requestClose(std::move(requestClose)), m_icon(new QSystemTrayIcon(this)),
      m_menu(std::make_unique<QMenu>()), m_presence(new QTimer(this))
{
    if (desktop.makeTrayArea)
        m_trayArea = desktop.makeTrayArea();
    if (desktop.makeNotifier)
        m_notifier = desktop.makeNotifier(m_icon);

    m_icon->setObjectName(QStringLiteral("TrayIcon"));
    m_icon->setIcon(artwork::ProgramIcon());
    m_icon->setToolTip(platform::ApplicationTitle);
    // A click on the icon or its menu while a fetch waits is handled after
    // the wait, like any other click.
    connect(m_icon, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        platform::FetchWait::runWhenFree(this, [this, reason] { activated(reason); });
    });
    m_menu->setObjectName(QStringLiteral("TrayMenu"));
    m_menu->addAction(ShowWindowText, this,
                      [this] { platform::FetchWait::runWhenFree(this, [this] { showWindow(); }); });
    m_menu->addAction(QuitText, this, [this] {
        platform::FetchWait::runWhenFree(this, [this] {
            if (m_requestClose)
                m_requestClose();
        });
    });
    m_icon->setContextMenu(m_menu.get());

    // A notification area that says when it goes (a StatusNotifier host: a
    // panel that restarts, an extension switched off) is listened to; one
    // that does not (an X11 tray, Windows' taskbar, which Explorer may
    // restart) is looked for while it matters.
    if (!m_trayArea || !m_trayArea->watchGone(this, [this] { checkTray(); })) {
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
    if (onWayland() && !trayAvailable())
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
    if (const std::optional<QString> notice = m_notices.statusShown(text, windowInView()); notice && m_notifier)
        m_notifier->notify(platform::ApplicationTitle, *notice);
}

bool WorkTray::trayAvailable() const
{
    return m_trayArea && m_trayArea->available();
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
    if (!logic::work::HidesWhenMinimised(true, trayAvailable()))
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
    if (logic::work::RestoresWindow(TrayEventCode(reason)))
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
    widgets::RestoreWindow(m_window);
}

void WorkTray::checkTray()
{
    if (m_hidden && !m_window->isVisible() && !trayAvailable())
        showWindow();
}

} // namespace torvane::ui::work
