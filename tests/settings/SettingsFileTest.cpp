// Where Dud.ini lives: beside the executable for a copy run from a folder of
// its own, in the user's configuration folder for an installed copy.
#include "settings/SettingsFile.h"

#include "tests/support/FileRights.h"
#include "tests/support/QStringPrinter.h"
#include "tests/support/TestConfigFolder.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <optional>

using namespace torvane::settings;

TEST(SettingsFile, AnExistingFileWinsThenAnInstalledCopyUsesTheConfigurationFolder)
{
    using enum SettingsPlace;
    struct Case {
        bool holdsSettingsFile;
        bool settingsFileWritable;
        bool remembersAccount;
        bool installed;
        bool writable;
        SettingsPlace place;
    };
    const Case cases[] = {
        // No Dud.ini yet.
        {false, false, false, false, true, BesideExecutable}, // build folder, unpacked archive
        {false, false, false, false, false, UserConfigFolder}, // a bare copy in a folder the user may not write
        {false, false, false, true, true, UserConfigFolder}, // installed, even when run by root, from an
                                                             // unpacked package, or per user (LocalAppData)
        {false, false, false, true, false, UserConfigFolder}, // installed in /usr or Program Files
        // A Dud.ini the user may write, in a folder the user may write: kept.
        {true, true, false, false, true, BesideExecutable}, // the portable zip's empty one
        {true, true, true, false, true, BesideExecutable},
        {true, true, false, true, true, BesideExecutable},
        {true, true, true, true, true, BesideExecutable},
        // One that remembers an account: kept, writable or not.
        {true, false, true, false, true, BesideExecutable},
        {true, true, true, false, false, BesideExecutable},
        {true, false, true, false, false, BesideExecutable}, // on a read-only medium
        {true, false, true, true, false, BesideExecutable},
        // One that cannot be written (the file, or the folder its writes
        // replace it in) and remembers nothing: the configuration folder.
        {true, false, false, false, true, UserConfigFolder}, // the file is read-only
        {true, true, false, false, false, UserConfigFolder}, // the folder is
        {true, false, false, false, false, UserConfigFolder}, // the zip unpacked into a read-only folder
        {true, false, false, true, false, UserConfigFolder},
        {true, true, false, true, false, UserConfigFolder},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ChooseSettingsPlace(
                      {c.holdsSettingsFile, c.settingsFileWritable, c.remembersAccount, c.installed, c.writable}),
                  c.place)
            << "holds " << c.holdsSettingsFile << ", file writable " << c.settingsFileWritable << ", remembers "
            << c.remembersAccount << ", installed " << c.installed << ", folder writable " << c.writable;
}

TEST(SettingsFile, AnInstalledCopyIsMarkedTheSameWayOnEverySystem)
{
    const QStringList markers = InstalledMarkers();
    EXPECT_EQ(markers.size(), 2);
    EXPECT_TRUE(markers.contains(QStringLiteral("Torvane.installed")));
    EXPECT_EQ(markers.filter(QStringLiteral("share/applications/torvane.desktop")).size(), 1)
        << markers.join(u' ').toStdString();
}

class SettingsFolders : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_root.isValid());
        m_config.emplace(m_root.path());
    }
    void TearDown() override { m_config.reset(); }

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

    QString configFile() const { return m_config->settingsFile(); }

    QTemporaryDir m_root;
    std::optional<torvane::testing::TestConfigFolder> m_config;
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
    torvane::testing::ExpectOwnerOnly(folder.filePath());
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

// The Windows installer leaves an empty marker beside the program: that
// folder is an installed copy's, on any system, as the desktop entry beside
// bin/ marks one.
TEST_F(SettingsFolders, TheInstallersMarkerBesideTheProgramMarksAnInstalledCopy)
{
    const QString installed = m_root.filePath(QStringLiteral("Programs/Torvane"));
    ASSERT_TRUE(QDir().mkpath(installed));
    QFile marker(QDir(installed).filePath(QStringLiteral("Torvane.installed")));
    ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
    marker.close();
    EXPECT_EQ(SettingsFilePathFor(installed), configFile());
    EXPECT_EQ(QDir(installed).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"Torvane.installed"});
}

// A Dud.ini beside the program that cannot be written and remembers no
// account (the portable zip's empty one in a read-only folder) keeps no
// settings there: every remember would fail.
TEST_F(SettingsFolders, ASettingsFileThatCannotBeWrittenAndRemembersNothingGivesWay)
{
    const QString portable = m_root.filePath(QStringLiteral("Torvane"));
    // A folder in the file's place cannot be written by anyone.
    ASSERT_TRUE(QDir().mkpath(QDir(portable).filePath(QStringLiteral("Dud.ini"))));
    EXPECT_EQ(SettingsFilePathFor(portable), configFile());
}
