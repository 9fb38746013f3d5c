// Where Dud.ini lives when another program holds it, on Windows, where a
// file can be held so (what is the same on every system is in
// SettingsFileTest.cpp).
#include "settings/SettingsFile.h"

#include "tests/support/QStringPrinter.h"
#include "tests/support/TestConfigFolder.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <windows.h>

using namespace torvane::settings;

namespace {

// The configuration folder kept apart for the test.
class HeldSettingsFile : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_root.isValid()); }
    QString configFile() const { return m_config.settingsFile(); }

    QTemporaryDir m_root;
    torvane::testing::TestConfigFolder m_config{m_root.path()};
};

// A Dud.ini the user cannot write (held by another program that lets others
// read it but not write it, as a read-only file or folder also keeps it; Wine,
// run as root here, does not enforce the read-only attribute, but it does
// enforce sharing): an empty one gives way to the configuration folder, one
// that remembers an account is still read where it is.
TEST_F(HeldSettingsFile, ASettingsFileThatCannotBeWrittenIsKeptOnlyWhileItRemembersAnAccount)
{
    const struct {
        QByteArray content;
        bool kept;
    } rows[] = {
        {"", false},
        {"[User]\r\nUname=\r\nUpass=\r\nRemUser=0\r\n", false},
        {"[User]\r\nUname=234\r\nUpass=\r\nRemUser=1\r\n", true},
        {"[user]\r\nuname = 234\r\n", true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.content.toStdString());
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        const QString path = folder.filePath(QStringLiteral("Dud.ini"));
        {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(row.content);
        }
        const QString native = QDir::toNativeSeparators(path);
        const HANDLE holder = CreateFileW(reinterpret_cast<const wchar_t*>(native.utf16()), GENERIC_READ,
                                          FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(holder, INVALID_HANDLE_VALUE);
        EXPECT_FALSE(QFile(path).open(QIODevice::ReadWrite)) << "the file can still be written";
        EXPECT_EQ(SettingsFilePathFor(folder.path()), row.kept ? path : configFile());
        CloseHandle(holder);
    }
}

} // namespace
