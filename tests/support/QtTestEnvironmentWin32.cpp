#include "tests/support/QtTestEnvironment.h"

#include <QByteArray>

namespace torvane::testing {

void SetQtTestEnvironment()
{
    // As in torvane.exe: MinGW's Qt cannot free the regular expressions' JIT
    // stack of a thread that ends, and the windows' fetches log on theirs.
    qputenv("QT_ENABLE_REGEXP_JIT", "0");
}

} // namespace torvane::testing
