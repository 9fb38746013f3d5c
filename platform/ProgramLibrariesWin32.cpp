#include "platform/ProgramLibraries.h"

namespace torvane::platform {

uint ProgramLibraryUser()
{
    return 0;
}

// The program's folder is checked when the daily run is set up.
QString WhyNotTheUsersOwn(const QString& folder, const QString& file, uint user)
{
    Q_UNUSED(folder)
    Q_UNUSED(file)
    Q_UNUSED(user)
    return {};
}

} // namespace torvane::platform
