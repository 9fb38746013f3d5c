#pragma once

#include <QDateTime>

namespace torvane::platform {

// The local wall clock.
class Clock {
public:
    virtual ~Clock() = default;
    virtual QDateTime now() const = 0;
};

} // namespace torvane::platform
