#pragma once

#include "platform/Notifier.h"

namespace torvane::platform {

// The desktop's notification service (org.freedesktop.Notifications) on the
// session bus, as every desktop has it; the program's icon and name go with
// each message.
class DBusNotifier final : public Notifier {
public:
    bool notify(const QString& summary, const QString& body) override;
};

} // namespace torvane::platform
