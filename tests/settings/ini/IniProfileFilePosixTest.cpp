// The file modes a write gives Dud.ini on Linux. (NTFS keeps no such modes:
// on Windows the folder's ACL protects the file.)
#include "settings/ini/IniProfileFile.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {

using torvane::settings::IniProfileFile;

TEST(IniFileModes, ANewFileIsTheOwnersOnlyAndAnOldFileKeepsItsPermissions)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("Dud.ini"));
    const QString User = QStringLiteral("User");
    const QString Uname = QStringLiteral("Uname");
    IniProfileFile ini;

    const QFile::Permissions ownerGroupOther(0x7077);
    ini.writeString(User, Uname, QStringLiteral("234"), path);
    EXPECT_EQ(QFileInfo(path).permissions() & ownerGroupOther, QFile::ReadOwner | QFile::WriteOwner);

    const QFile::Permissions shared = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther;
    ASSERT_TRUE(QFile::setPermissions(path, shared));
    ini.writeString(User, Uname, QStringLiteral("345"), path);
    EXPECT_EQ(QFileInfo(path).permissions() & ownerGroupOther, shared);
    EXPECT_EQ(ini.readString(User, Uname, QString(), path), QStringLiteral("345"));
}

} // namespace
