// Where Dud.ini lives: beside the executable for a copy run from a folder of
// its own, in the user's configuration folder for an installed copy.
#include "settings/SettingsFile.h"

#include "tests/support/QStringPrinter.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>

using namespace torvane::settings;

TEST(SettingsFile, AnExistingFileWinsThenAnInstalledCopyUsesTheConfigurationFolder)
{
    using enum SettingsPlace;
    struct Case {
        bool holdsSettingsFile;
        bool installed;
        bool writable;
        SettingsPlace place;
    };
    const Case cases[] = {
        {false, false, true, BesideExecutable},  // build folder, unpacked archive
        {false, false, false, UserConfigFolder}, // a bare copy in a folder the user may not write
        {false, true, true, UserConfigFolder},   // installed, even when run by root or from an unpacked package
        {false, true, false, UserConfigFolder},  // installed in /usr
        {true, false, true, BesideExecutable},
        {true, false, false, BesideExecutable},
        {true, true, true, BesideExecutable},
        {true, true, false, BesideExecutable},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ChooseSettingsPlace({c.holdsSettingsFile, c.installed, c.writable}), c.place)
            << c.holdsSettingsFile << c.installed << c.writable;
}

class SettingsFolders : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_root.isValid());
        m_savedName = QCoreApplication::applicationName();
        m_savedConfig = qgetenv("XDG_CONFIG_HOME");
        QCoreApplication::setApplicationName(QStringLiteral("Torvane"));
        qputenv("XDG_CONFIG_HOME", m_root.filePath(QStringLiteral("config")).toLocal8Bit());
#ifdef _WIN32
        // Windows has no such variable: the toolkit's test folders instead
        // of the user's own, emptied for each test.
        QStandardPaths::setTestModeEnabled(true);
        QDir(QFileInfo(configFile()).absolutePath()).removeRecursively();
#endif
    }
    void TearDown() override
    {
#ifdef _WIN32
        QDir(QFileInfo(configFile()).absolutePath()).removeRecursively();
        QStandardPaths::setTestModeEnabled(false);
#endif
        QCoreApplication::setApplicationName(m_savedName);
        qputenv("XDG_CONFIG_HOME", m_savedConfig);
    }

    // A prefix laid out as the install rules lay it out: bin/ with the program,
    // share/applications/ with the desktop entry.
    QString installedBin() const
    {
        QDir root(m_root.path());
        root.mkpath(QStringLiteral("usr/bin"));
        root.mkpath(QStringLiteral("usr/share/applications"));
        QFile entry(root.filePath(QStringLiteral("usr/share/applications/torvane.desktop")));
        EXPECT_TRUE(entry.open(QIODevice::WriteOnly));
        return root.filePath(QStringLiteral("usr/bin"));
    }

    QString configFile() const
    {
#ifdef _WIN32
        return QDir(QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation)).filePath(QStringLiteral("Dud.ini"));
#else
        return m_root.filePath(QStringLiteral("config/Torvane/Dud.ini"));
#endif
    }

    QTemporaryDir m_root;
    QString m_savedName;
    QByteArray m_savedConfig;
};

TEST_F(SettingsFolders, APortableCopyKeepsTheFileBesideItself)
{
    const QString portable = m_root.filePath(QStringLiteral("Torvane"));
    ASSERT_TRUE(QDir().mkpath(portable));
    EXPECT_EQ(SettingsFilePathFor(portable), QDir(portable).filePath(QStringLiteral("Dud.ini")));
    EXPECT_FALSE(QFileInfo::exists(m_root.filePath(QStringLiteral("config")))) << "made a folder it does not use";
}

TEST_F(SettingsFolders, AnInstalledCopyUsesAnOwnerOnlyConfigurationFolder)
{
    const QString bin = installedBin();
    EXPECT_EQ(SettingsFilePathFor(bin), configFile());
    const QFileInfo folder(QFileInfo(configFile()).absolutePath());
    ASSERT_TRUE(folder.isDir());
#ifndef _WIN32 // Windows: the folder is in the user's profile, which the ACLs keep the user's
    const QFile::Permissions ownerGroupOther(0x7077);
    EXPECT_EQ(folder.permissions() & ownerGroupOther, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
#endif
    EXPECT_FALSE(QFileInfo::exists(configFile())) << "only a write makes the file";
    EXPECT_EQ(QDir(bin).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
}

TEST_F(SettingsFolders, AFileBesideAnInstalledCopyStillWins)
{
    const QString bin = installedBin();
    QFile beside(QDir(bin).filePath(QStringLiteral("Dud.ini")));
    ASSERT_TRUE(beside.open(QIODevice::WriteOnly));
    beside.close();
    EXPECT_EQ(SettingsFilePathFor(bin), beside.fileName());
}
