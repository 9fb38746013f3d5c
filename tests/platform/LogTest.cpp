// The log: its categories, where it is written, how it is kept small, and
// that no password ever reaches it.
#include "platform/Log.h"
#include "platform/qt/LogSink.h"

#include "tests/support/QStringPrinter.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QLoggingCategory>
#include <QTemporaryDir>

using namespace torvane::platform;

namespace {

TEST(LogTest, EveryCredentialIsMasked)
{
    const struct {
        const char* text;
        const char* masked;
    } rows[] = {
        {"GET http://h/user_bd/1000.asp?action=Ulogin&SeoUser=demo01&SeoPass=s3cr%20t",
         "GET http://h/user_bd/1000.asp?action=Ulogin&SeoUser=demo01&SeoPass=***"},
        {"http://h/user_bd/login.asp?action=Ulogin&SeoUser=a&SeoPass=pw&cache=123",
         "http://h/user_bd/login.asp?action=Ulogin&SeoUser=a&SeoPass=***&cache=123"},
        {"http://h/user_bd/1000.asp?action=Ureg&n=new&p=pw1&d=x.com&m=a@b.cn&qq=1",
         "http://h/user_bd/1000.asp?action=Ureg&n=new&p=***&d=x.com&m=a@b.cn&qq=1"},
        {"?seopass=lower#frag", "?seopass=***#frag"},
        {"Upass=2345", "Upass=***"},
        {"line\nUpass=2345\nRemUser=1", "line\nUpass=***\nRemUser=1"},
        {"\"password=abc\" and pwd=x", "\"password=***\" and pwd=***"},
        {"http://user:hunter2@proxy.test:8080/", "http://user:***@proxy.test:8080/"},
        // Nothing else is touched.
        {"GET http://h/Ver.txt", "GET http://h/Ver.txt"},
        {"SeoUser=demo01&SendCounter=0", "SeoUser=demo01&SendCounter=0"},
        {"top=1&pp=2&map=3", "top=1&pp=2&map=3"},
        {"", ""},
    };
    for (const auto& row : rows)
        EXPECT_EQ(log::MaskCredentials(QString::fromUtf8(row.text)), QString::fromUtf8(row.masked)) << row.text;
}

// The file's text, its lines ending in "\n" (on Windows the file has CR LF).
QString readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly | QIODevice::Text) ? QString::fromUtf8(file.readAll()) : QString();
}

class LogFileTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }
    void TearDown() override
    {
        QLoggingCategory::setFilterRules({});
        log::InstallLogSink(); // back to standard error only
    }
    QString path() const { return m_dir.filePath(QStringLiteral("state/Torvane/torvane.log")); }

    QTemporaryDir m_dir;
};

TEST_F(LogFileTest, WarningsAreWrittenByCategoryDebugLinesWhenSwitchedOnAndNoPasswordEver)
{
    log::InstallLogSink(path());
    const QString login = QStringLiteral("http://127.0.0.1:1/user_bd/1000.asp?action=Ulogin&SeoUser=demo01&SeoPass=demo01pass");
    qCWarning(log::fetch) << "no reply from" << login;
    qCDebug(log::cycle) << "hidden by default";
    QLoggingCategory::setFilterRules(QStringLiteral("torvane.*.debug=true"));
    qCDebug(log::keyring) << "shown once switched on";
    qDebug() << "another component's line:" << login; // masked too, whoever writes it

    const QString written = readFile(path());
    EXPECT_TRUE(written.contains(QStringLiteral("warning torvane.fetch: no reply from"))) << written.toStdString();
    EXPECT_TRUE(written.contains(QStringLiteral("SeoUser=demo01&SeoPass=***"))) << written.toStdString();
    EXPECT_FALSE(written.contains(QStringLiteral("demo01pass"))) << written.toStdString();
    EXPECT_FALSE(written.contains(QStringLiteral("hidden by default"))) << written.toStdString();
    EXPECT_TRUE(written.contains(QStringLiteral("debug torvane.keyring: shown once switched on"))) << written.toStdString();
    EXPECT_EQ(written.count(u'\n'), 3) << written.toStdString();
#ifndef _WIN32 // Windows: the folder is in the user's profile, which the ACLs keep the user's
    // The folder is the user's own.
    EXPECT_EQ(QFileInfo(QFileInfo(path()).absolutePath()).permissions() & (QFile::ReadGroup | QFile::ReadOther),
              QFile::Permissions());
#endif
}

// The toolkit's noise at every sign-in goes nowhere; a warning like it that
// is not that noise stays.
TEST_F(LogFileTest, KnownToolkitNoiseIsLeftOutAndNothingElse)
{
    log::InstallLogSink(path());
    for (const char* type : {"QWebEngineCertificateError", "QWebEngineNavigationRequest", "QWebEngineLoadingInfo"})
        qWarning().noquote() << type
                             << "is neither a QObject, nor default- and copy-constructible. You should not use it as "
                                "a QML type.";
    qWarning().noquote() << "MyType is neither a QObject, nor default- and copy-constructible. You should not use it "
                            "as a QML type.";
    qCWarning(log::browser).noquote() << "QWebEngineView could not load the page";

    const QString written = readFile(path());
    EXPECT_FALSE(written.contains(QStringLiteral("QWebEngineCertificateError"))) << written.toStdString();
    EXPECT_TRUE(written.contains(QStringLiteral("MyType is neither"))) << written.toStdString();
    EXPECT_TRUE(written.contains(QStringLiteral("QWebEngineView could not load the page"))) << written.toStdString();
    EXPECT_EQ(written.count(u'\n'), 2) << written.toStdString();
}

TEST_F(LogFileTest, TheFileIsKeptBelowItsLimitWithOneOlderFile)
{
    constexpr qint64 limit = 4000;
    log::InstallLogSink(path(), limit);
    for (int i = 0; i < 300; ++i)
        qCWarning(log::cycle) << "line" << i;

    const QString older = path() + QStringLiteral(".1");
    EXPECT_LE(QFileInfo(path()).size(), limit);
    EXPECT_LE(QFileInfo(older).size(), limit);
    EXPECT_GT(QFileInfo(older).size(), limit / 2);
    EXPECT_TRUE(readFile(path()).endsWith(QStringLiteral("torvane.cycle: line 299\n")));
    EXPECT_FALSE(QFileInfo::exists(path() + QStringLiteral(".2")));
}

#ifdef _WIN32
TEST(LogFilePathTest, IsInTheUsersLocalApplicationData)
{
    EXPECT_EQ(log::LogFilePath(), QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
                                      + QStringLiteral("/Torvane/torvane.log"));
}
#else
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
#endif

} // namespace
