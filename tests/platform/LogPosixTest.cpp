// The log on Linux: the file's modes, and the state folder it is written in
// (what is the same on every system is in LogTest.cpp).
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

// A folder that was there already, open to others, and a file left 0644 by
// an older copy: the file is the user's alone from the next line on.
TEST_F(LogFileTest, TheFileIsTheUsersAloneWhateverFolderItFinds)
{
    const QString folder = QFileInfo(path()).absolutePath();
    ASSERT_TRUE(QDir().mkpath(folder));
    const QFile::Permissions open = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
        | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther;
    ASSERT_TRUE(QFile::setPermissions(folder, open));
    log::InstallLogSink(path());
    qCWarning(log::cycle) << "first";
    const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther
        | QFile::WriteOther | QFile::ExeOther;
    EXPECT_EQ(QFileInfo(path()).permissions() & others, QFile::Permissions());

    ASSERT_TRUE(
        QFile::setPermissions(path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther));
    qCWarning(log::cycle) << "second";
    EXPECT_EQ(QFileInfo(path()).permissions() & others, QFile::Permissions());
    EXPECT_TRUE(readFile(path()).endsWith(QStringLiteral("torvane.cycle: second\n")));
}

TEST(LogFilePathTest, IsInTheUsersStateFolder)
{
    const QByteArray saved = qgetenv("XDG_STATE_HOME");
    qputenv("XDG_STATE_HOME", "/somewhere/state");
    EXPECT_EQ(log::LogFilePath(), QStringLiteral("/somewhere/state/Torvane/torvane.log"));
    qputenv("XDG_STATE_HOME", "relative/state"); // not a base folder: ignored
    EXPECT_EQ(log::LogFilePath(), QDir::homePath() + QStringLiteral("/.local/state/Torvane/torvane.log"));
    qunsetenv("XDG_STATE_HOME");
    EXPECT_EQ(log::LogFilePath(), QDir::homePath() + QStringLiteral("/.local/state/Torvane/torvane.log"));
    if (!saved.isEmpty())
        qputenv("XDG_STATE_HOME", saved);
}

} // namespace
