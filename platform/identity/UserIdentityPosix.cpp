/*
 * Gives the process's real user id, not the effective one.
 */
#include "platform/UserIdentity.h"

#include <unistd.h>

namespace torvane::platform {

uint CurrentUserId()
{
    return getuid();
}

} // namespace torvane::platform
