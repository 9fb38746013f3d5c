// The log: its categories, where it is written, how it is kept small, and
// that no password ever reaches it.
#include "platform/Log.h"
#include "platform/qtcore/LogSink.h"

#include "tests/support/QStringPrinter.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>
#include <QUrlQuery>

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
        {"line\r\nUpass=2345\r\nRemUser=1", "line\r\nUpass=***\r\nRemUser=1"},
        // A value runs on past blanks and quotes, which a password shown
        // decoded may hold, to the end of the text.
        {"\"password=abc\" and pwd=x", "\"password=***"},
        {"load succeeded for \"http://h/u.asp?SeoUser=a&SeoPass=Qz7 kXv%26Rw%25p\"",
         "load succeeded for \"http://h/u.asp?SeoUser=a&SeoPass=***"},
        {"http://user:hunter2@proxy.test:8080/", "http://user:***@proxy.test:8080/"},
        {"http://user:hun ter2@proxy.test/", "http://user:***@proxy.test/"},
        // Nothing else is touched.
        {"GET http://h/Ver.txt", "GET http://h/Ver.txt"},
        {"SeoUser=demo01&SendCounter=0", "SeoUser=demo01&SendCounter=0"},
        {"top=1&pp=2&map=3", "top=1&pp=2&map=3"},
        {"", ""},
    };
    for (const auto& row : rows)
        EXPECT_EQ(log::MaskCredentials(QString::fromUtf8(row.text)), QString::fromUtf8(row.masked)) << row.text;

    // A half of a surrogate pair standing alone anywhere in the text (a page
    // can write one) must not switch the mask off: found by fuzz_log_line.
    for (const QChar lone : {QChar(0xd898), QChar(0xdc00)}) {
        const QString text = QStringLiteral("console ") + lone + QStringLiteral(" http://h/?SeoPass=s3 cr%t&x=1");
        EXPECT_EQ(log::MaskCredentials(text), QStringLiteral("console \uFFFD http://h/?SeoPass=***&x=1"));
    }
}

// Passwords as users choose them, in every form they travel in: the login
// and panel sign-in (SeoPass, GBK percent-encoded), the registration (p),
// each as the fetch logs it (encoded) and as an address's pretty form shows
// it (spaces and non-ASCII decoded). No piece of one is left.
TEST(LogTest, NoPieceOfAnyPasswordIsLeftInAnyForm)
{
    const QString passwords[] = {
        QStringLiteral("Qz7 kXv&Rw%p"), QStringLiteral("a#b c"),     QStringLiteral("pl+us=eq"),
        QStringLiteral("  lead"),       QStringLiteral("密码 口令"), QStringLiteral("x\"y'z;w"),
        QStringLiteral("end&"),         QStringLiteral("%41%42"),
    };
    for (const QString& password : passwords) {
        SCOPED_TRACE(password.toStdString());
        for (const char* key : {"SeoPass", "p"}) {
            QUrl url(QStringLiteral("http://127.0.0.1:8080/user_bd/1000.asp"));
            QUrlQuery query;
            query.addQueryItem(QStringLiteral("action"), QStringLiteral("Ulogin"));
            query.addQueryItem(QStringLiteral("SeoUser"), QStringLiteral("secr01"));
            query.addQueryItem(QString::fromLatin1(key),
                               QString::fromLatin1(QUrl::toPercentEncoding(password, {}, "+=&#")));
            query.addQueryItem(QStringLiteral("cache"), QStringLiteral("1"));
            url.setQuery(query);
            const QString gbk = QStringLiteral("http://h/1000.asp?SeoUser=a&%1=%2&cache=1")
                                    .arg(QLatin1String(key),
                                         QString::fromLatin1(QUrl::toPercentEncoding(password.toUtf8(), {}, "+")));
            for (const QString& form :
                 {url.toString(QUrl::FullyEncoded), url.toString(), gbk,
                  QStringLiteral("GET ") + url.toString(QUrl::FullyEncoded) + QStringLiteral(" after 3 s")}) {
                const QString line = log::LogLineText(form);
                EXPECT_FALSE(line.contains(password)) << line.toStdString();
                // Nor any piece of it three characters long, as written or encoded.
                for (qsizetype i = 0; i + 3 <= password.size(); ++i) {
                    const QString piece = password.mid(i, 3);
                    if (piece.trimmed().size() < 3)
                        continue;
                    EXPECT_FALSE(line.contains(piece)) << piece.toStdString() << " in " << line.toStdString();
                    EXPECT_FALSE(line.contains(QString::fromLatin1(QUrl::toPercentEncoding(piece))))
                        << piece.toStdString() << " in " << line.toStdString();
                }
            }
        }
    }
}

TEST(LogTest, ALogLineIsOneLineOfBoundedLength)
{
    const struct {
        QString message;
        QString written;
    } rows[] = {
        {QStringLiteral("first line\n2026-01-01T09:00:00.000 warning torvane.keyring: FORGED"),
         QStringLiteral("first line\\n2026-01-01T09:00:00.000 warning torvane.keyring: FORGED")},
        {QStringLiteral("a\rb\tc"), QStringLiteral("a\\rb\\tc")},
        {QStringLiteral("\x1b]0;PWN\x07\x1b[2J"), QStringLiteral("\\x1b]0;PWN\\x07\\x1b[2J")},
        {QString(QChar(0x85)) + QChar(0x2028) + QChar(0x2029) + QChar(0x7f),
         QStringLiteral("\\x85\\u2028\\u2029\\x7f")},
        {QStringLiteral("状态：正常 tab-free"), QStringLiteral("状态：正常 tab-free")},
    };
    for (const auto& row : rows)
        EXPECT_EQ(log::LogLineText(row.message), row.written) << row.message.toStdString();

    const QString huge(300 * 1024, u'x');
    const QString cut = log::LogLineText(huge);
    EXPECT_EQ(cut,
              QString(log::MaxLogMessageChars, u'x')
                  + QStringLiteral(" [cut: %1 more characters]").arg(huge.size() - log::MaxLogMessageChars));
    // A character written as two code units is never cut in half.
    const QString emoji = QString(log::MaxLogMessageChars - 1, u'x') + QStringLiteral("😀tail");
    EXPECT_TRUE(log::LogLineText(emoji).contains(QStringLiteral("x [cut: 6 more characters]")))
        << log::LogLineText(emoji).right(40).toStdString();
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
    const QString login = QStringLiteral(
        "http://127.0.0.1:1/user_bd/1000.asp?action=Ulogin&SeoUser=demo01&SeoPass=demo01pass");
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
    EXPECT_TRUE(written.contains(QStringLiteral("debug torvane.keyring: shown once switched on")))
        << written.toStdString();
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

#ifndef _WIN32 // Windows: the folder is in the user's profile, which the ACLs keep the user's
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
#endif

// A page's console message made to look like two lines, and one far longer
// than the file: each stays one line, and the history before it is kept.
TEST_F(LogFileTest, NoMessageForgesALineOrEmptiesTheHistory)
{
    constexpr qint64 limit = 64 * 1024;
    log::InstallLogSink(path(), limit);
    for (int i = 0; i < 100; ++i)
        qCWarning(log::cycle) << "history" << i;
    qCInfo(log::page).noquote() << "first line\n2026-01-01T09:00:00.000 warning torvane.keyring: FORGED LINE";
    qCInfo(log::page).noquote() << QString(300 * 1024, u'y');

    const QString older = readFile(path() + QStringLiteral(".1"));
    const QString current = readFile(path());
    const QString both = older + current;
    EXPECT_TRUE(both.contains(QStringLiteral("torvane.cycle: history 0\n"))) << "the history is gone";
    EXPECT_TRUE(both.contains(QStringLiteral("torvane.cycle: history 99\n")));
    EXPECT_EQ(both.count(QStringLiteral("FORGED LINE")), 1);
    for (const QString& line : both.split(u'\n', Qt::SkipEmptyParts))
        EXPECT_FALSE(line.startsWith(QStringLiteral("2026-01-01T09:00:00.000"))) << line.toStdString();
    EXPECT_TRUE(current.contains(QStringLiteral(" more characters]\n")));
    EXPECT_LE(QFileInfo(path()).size(), limit);
    EXPECT_LE(QFileInfo(path() + QStringLiteral(".1")).size(), limit);
}

TEST_F(LogFileTest, APagesConsoleHasACategoryOfItsOwnBelowWarning)
{
    log::InstallLogSink(path());
    EXPECT_TRUE(log::page().isInfoEnabled());
    EXPECT_FALSE(log::page().isDebugEnabled());
    qCInfo(log::page) << "shown by default";
    QLoggingCategory::setFilterRules(QStringLiteral("torvane.page.info=false"));
    qCInfo(log::page) << "switched off";
    const QString written = readFile(path());
    EXPECT_TRUE(written.contains(QStringLiteral("info torvane.page: shown by default"))) << written.toStdString();
    EXPECT_FALSE(written.contains(QStringLiteral("switched off"))) << written.toStdString();
}

#ifdef _WIN32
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
#endif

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
    EXPECT_EQ(log::LogFilePath(),
              QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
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
