/*
 * Identifies the user by the process's real user ID, in decimal.
 */
#include "platform/UserIdentity.h"

#include <unistd.h>

namespace torvane::platform {

QString CurrentUserId()
{
    return QString::number(getuid());
}

} // namespace torvane::platform
