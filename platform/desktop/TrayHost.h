#pragma once

#include "platform/TrayArea.h"

class QDBusConnection;

namespace torvane::platform {

// Whether a notification area of today's desktops (a StatusNotifier host:
// KDE Plasma's panel, GNOME's AppIndicator extension) is there on bus:
// asked afresh on every call, blocking at most a second.
bool StatusNotifierHostPresent(const QDBusConnection& bus);

// The same on the session bus.
bool StatusNotifierHostPresent();

// The notification area as the toolkit's icon uses it: a StatusNotifier host
// on the session bus where there was one when this was made (asked afresh,
// since the toolkit keeps its first answer), which says when it goes; else
// the X11 system tray, which does not.
class StatusNotifierTrayArea final : public TrayArea {
public:
    StatusNotifierTrayArea();

    bool available() override;
    bool watchGone(QObject* context, std::function<void()> gone) override;

private:
    bool m_statusNotifier;
};

} // namespace torvane::platform
