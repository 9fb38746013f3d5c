#pragma once

#include "ui/work/TrayEvent.h"

#include <QObject>
#include <QSystemTrayIcon>

class QIcon;
class QWidget;

namespace torvane::ui::work {

// The toolkit's activation as the event code of TrayEvent.h.
int TrayEventCode(QSystemTrayIcon::ActivationReason reason);

// The work window's notification-area icon `TrayIcon` and what it does to the
// window: a click on the icon restores and shows the window; minimising the
// window hides it to the icon. Both happen like every reaction to the user:
// after a fetch's wait, if one runs. The decisions are TrayEvent.h's.
// Without a notification area the icon does nothing and the window stays in
// the taskbar when minimised.
class WorkTray final : public QObject {
public:
    // A child of window, watching it.
    explicit WorkTray(QWidget& window);

    // Shows icon with the application title as its tip.
    void show(const QIcon& icon);
    // Takes the icon out of the notification area.
    void remove();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void activated(QSystemTrayIcon::ActivationReason reason);
    void hideIfMinimised();

    QWidget& m_window;
    QSystemTrayIcon* m_icon;
};

} // namespace torvane::ui::work
