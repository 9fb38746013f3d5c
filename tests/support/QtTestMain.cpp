// main() for test executables that need a QApplication (widgets, timers,
// WebEngine). Listing the tests needs no display; running them does, and a
// missing display fails loudly in QApplication's constructor.
#include "tests/support/QtTestEnvironment.h"
#include "tests/support/TerminateTrace.h"

#include <gtest/gtest.h>

#include <QApplication>

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    torvane::testing::TraceTerminate();
    if (::testing::GTEST_FLAG(list_tests))
        return RUN_ALL_TESTS();

    torvane::testing::SetQtTestEnvironment();
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
