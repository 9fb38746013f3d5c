#include "tests/support/QtTestEnvironment.h"

#include <QByteArray>

#include <unistd.h>

namespace torvane::testing {

void SetQtTestEnvironment()
{
    // WebEngine will not start as root with its sandbox on.
    if (geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
}

} // namespace torvane::testing
