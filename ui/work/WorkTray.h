#pragma once

#include "logic/work/RunNotices.h"
#include "logic/work/TrayEvent.h"

#include <QObject>
#include <QSystemTrayIcon>

#include <functional>
#include <memory>

class QMenu;
class QTimer;
class QWidget;

namespace torvane::platform {
class Notifier;
class TrayArea;
} // namespace torvane::platform

namespace torvane::ui::work {

// The toolkit's activation as the event code of TrayEvent.h.
int TrayEventCode(QSystemTrayIcon::ActivationReason reason);

// The work window's icon in the desktop's notification area, and what it
// does with the window: a minimised window hides to it (on Wayland too,
// where the desktop never reports the window minimised, so the request to
// minimise is what counts), a left click on it or "显示主窗口" in its menu
// shows the window again, "退出" asks to close the window as its close
// button does. Without a notification area the window stays in the taskbar;
// when the notification area goes away while the window hides in it, the
// window is shown. While the window is out of view, the end of a run and the
// answers the user must act on are said on the desktop.
class WorkTray final : public QObject {
    Q_OBJECT
public:
    // The desktop, as the icon finds it: made when the icon is.
    struct Desktop {
        // The notification area; without one the window stays in the taskbar.
        std::function<std::unique_ptr<platform::TrayArea>()> makeTrayArea;
        // Says a text on the desktop, for this icon; without one nothing is said.
        std::function<std::unique_ptr<platform::Notifier>(QSystemTrayIcon* icon)> makeNotifier;
    };

    // window must outlive the tray; requestClose asks to close the window, as
    // its close button does. The icon shows once show() is called.
    WorkTray(QWidget* window, std::function<void()> requestClose, const Desktop& desktop);
    ~WorkTray() override;

    // Puts the icon into the notification area, if there is one; removes it.
    void show();
    void remove();

    // A work run starts; the status line now shows text.
    void runStarted();
    void statusShown(const QString& text);

    // Whether the window hides in the notification area now.
    bool windowHidden() const { return m_hidden; }

    QSystemTrayIcon* icon() const { return m_icon; }
    QMenu* menu() const { return m_menu.get(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Shows the hidden window when the notification area has gone.
    void checkTray();
    void minimiseRequested();
    void activated(QSystemTrayIcon::ActivationReason reason);
    void showWindow();
    bool windowInView() const;
    bool trayAvailable() const;

    QWidget* m_window;
    std::function<void()> m_requestClose;
    std::unique_ptr<platform::TrayArea> m_trayArea;
    std::unique_ptr<platform::Notifier> m_notifier;
    QSystemTrayIcon* m_icon;
    std::unique_ptr<QMenu> m_menu;
    QTimer* m_presence;
    logic::work::RunNotices m_notices;
    bool m_hidden = false;
    bool m_watchingWindowState = false;
};

} // namespace torvane::ui::work
