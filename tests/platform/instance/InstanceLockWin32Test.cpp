// Where the lock is on Windows.
#include "platform/instance/InstanceLock.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

using namespace torvane::platform;

// Windows files carry no owner id: the lock is in the user's own profile,
// where the window and the daily run both look for it.
TEST(InstanceLock, TheLockIsInTheUsersLocalApplicationData)
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/Torvane";
    EXPECT_EQ(QDir::cleanPath(InstanceLock::defaultLockPath()), QDir::cleanPath(folder + "/torvane.lock"));
    EXPECT_TRUE(QFileInfo(folder).isDir());
}
