// What the system's classes make alike on every system.
#include "platform/SystemServices.h"

#include "platform/qtcore/WaitingFetch.h"

namespace torvane::platform {

std::unique_ptr<HttpFetch> MakeSystemWindowFetch(std::chrono::milliseconds timeout)
{
    return std::make_unique<WaitingFetch>(MakeSystemFetch(timeout));
}

} // namespace torvane::platform
