#pragma once

class QDBusConnection;

namespace torvane::platform {

// Whether a notification area of today's desktops (a StatusNotifier host:
// KDE Plasma's panel, GNOME's AppIndicator extension) is there on bus:
// asked afresh on every call, blocking at most a second.
bool StatusNotifierHostPresent(const QDBusConnection& bus);

// The same on the session bus.
bool StatusNotifierHostPresent();

} // namespace torvane::platform
