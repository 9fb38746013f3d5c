/*
 * Reads the system's current local date and time afresh at every call.
 */
#pragma once

#include "platform/Clock.h"

namespace torvane::platform {

class SystemClock final : public Clock {
public:
    QDateTime now() const override { return QDateTime::currentDateTime(); }
};

} // namespace torvane::platform
