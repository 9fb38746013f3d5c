#pragma once

#include <QString>

namespace torvane::platform {

// A message on the desktop (a notification bubble), for what the user must
// know while no window of the program is in view.
class Notifier {
public:
    virtual ~Notifier() = default;

    // Shows summary with body. Blocks at most a couple of seconds. False when
    // no notification service took it; nothing is shown then.
    virtual bool notify(const QString& summary, const QString& body) = 0;
};

} // namespace torvane::platform
