// main() for test executables that need a QApplication (widgets, timers,
// WebEngine). Listing the tests needs no display; running them does, and a
// missing display fails loudly in QApplication's constructor.
#include "tests/support/TerminateTrace.h"

#include <gtest/gtest.h>

#include <QApplication>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    torvane::testing::TraceTerminate();
    if (::testing::GTEST_FLAG(list_tests))
        return RUN_ALL_TESTS();

#ifdef Q_OS_WIN
    // As in torvane.exe: MinGW's Qt cannot free the regular expressions' JIT
    // stack of a thread that ends, and the windows' fetches log on theirs.
    qputenv("QT_ENABLE_REGEXP_JIT", "0");
#endif
#ifdef Q_OS_UNIX
    // WebEngine will not start as root with its sandbox on.
    if (geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
#endif
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
