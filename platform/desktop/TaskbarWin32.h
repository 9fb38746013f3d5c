#pragma once

#include "platform/Notifier.h"
#include "platform/TrayArea.h"

class QSystemTrayIcon;

namespace torvane::platform {

// Windows' notification area, which the taskbar always has. It never says
// when it goes (Explorer may restart).
class TaskbarTrayArea final : public TrayArea {
public:
    bool available() override;
    bool watchGone(QObject* context, std::function<void()> gone) override;
};

// Windows' own notifications: the icon's balloon, which the system shows as
// a toast. False while the icon is not in the notification area.
class BalloonNotifier final : public Notifier {
public:
    explicit BalloonNotifier(QSystemTrayIcon* icon) : m_icon(icon) {}
    bool notify(const QString& summary, const QString& body) override;

private:
    QSystemTrayIcon* m_icon;
};

} // namespace torvane::platform
