// The log on Windows: a file another copy holds, and the user's local
// application data it is written in (what is the same on every system is in
// LogTest.cpp).
#include "platform/Log.h"
#include "platform/qtcore/LogSink.h"

#include "tests/platform/LogFileTest.h"
#include "tests/support/QStringPrinter.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QStandardPaths>

using namespace torvane::platform;

namespace {

using torvane::testing::LogFileTest;
using torvane::testing::readFile;

// Another copy of the program (the daily run) holding the file open as Qt
// opens files on Windows, without sharing their deletion: the file cannot be
// moved aside, and still stays within its limit.
TEST_F(LogFileTest, AFileAnotherCopyHoldsStaysWithinItsLimit)
{
    constexpr qint64 limit = 4000;
    log::InstallLogSink(path(), limit);
    qCWarning(log::cycle) << "first";
    QFile held(path());
    ASSERT_TRUE(held.open(QIODevice::ReadOnly));
    for (int i = 0; i < 300; ++i)
        qCWarning(log::cycle) << "line" << i;
    EXPECT_LE(QFileInfo(path()).size(), limit);
    EXPECT_LE(QFileInfo(path() + QStringLiteral(".1")).size(), limit);
    held.close();
    qCWarning(log::cycle) << "after";
    EXPECT_TRUE(readFile(path()).endsWith(QStringLiteral("torvane.cycle: after\n")));
}

TEST(LogFilePathTest, IsInTheUsersLocalApplicationData)
{
    EXPECT_EQ(log::LogFilePath(),
              QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
                  + QStringLiteral("/Torvane/torvane.log"));
}

} // namespace
