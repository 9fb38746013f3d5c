#include "app/Startup.h"

#include <QByteArray>

#include <unistd.h>

namespace torvane::app {

void PrepareProcess()
{
}

void PrepareWindowedRun()
{
    // The embedded browser's engine will not start as root with its sandbox
    // on; a normal user keeps the sandbox.
    if (geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
}

} // namespace torvane::app
