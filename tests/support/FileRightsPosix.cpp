#include "tests/support/FileRights.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>

namespace torvane::testing {

void ExpectOwnerOnly(const QString& path)
{
    const QFileInfo info(path);
    ASSERT_TRUE(info.exists()) << path.toStdString();
    // The owner's, the group's and the others' modes (Qt's "user" bits say
    // what this process may do, not what the file allows).
    const QFile::Permissions ownerGroupOther(0x7077);
    const QFile::Permissions owners = info.isDir() ? QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                                   : QFile::ReadOwner | QFile::WriteOwner;
    EXPECT_EQ(info.permissions() & ownerGroupOther, owners) << path.toStdString();
}

} // namespace torvane::testing
