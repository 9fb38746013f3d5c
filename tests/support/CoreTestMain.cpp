// main() for test executables of logic that needs QtCore only.
#include "tests/support/TerminateTrace.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    torvane::testing::TraceTerminate();
    QCoreApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
