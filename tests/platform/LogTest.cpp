// The log: its categories, where it is written, how it is kept small, and
// that no password ever reaches it.
#include "platform/Log.h"
#include "platform/qtcore/LogSink.h"

#include "tests/platform/LogFileTest.h"
#include "tests/support/FileRights.h"
#include "tests/support/QStringPrinter.h"

#include <gtest/gtest.h>

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>
#include <QUrlQuery>

#include <utility>
#include <vector>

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
        // The registration: the password, and the e-mail and QQ number too.
        {"http://h/user_bd/1000.asp?action=Ureg&n=new&p=pw1&d=x.com&m=a@b.cn&qq=1",
         "http://h/user_bd/1000.asp?action=Ureg&n=new&p=***&d=x.com&m=***&qq=***"},
        {"http://h/user_bd/1000.asp?action=Ureg&n=new&p=pw1&d=x.com&m=a%40b.cn&qq=12345",
         "http://h/user_bd/1000.asp?action=Ureg&n=new&p=***&d=x.com&m=***&qq=***"},
        {"?M=a%40b.cn&QQ=1", "?M=***&QQ=***"},
        {"?seopass=lower#frag", "?seopass=***#frag"},
        {"Upass=2345", "Upass=***"},
        {"line\nUpass=2345\nRemUser=1", "line\nUpass=***\nRemUser=1"},
        {"line\r\nUpass=2345\r\nRemUser=1", "line\r\nUpass=***\r\nRemUser=1"},
        // A value runs on past blanks and quotes, which a password shown
        // decoded may hold, to the end of the text; within a quotation, to
        // its closing quote (a quote within it escaped, as QDebug writes it).
        {"SeoPass=Qz7 kXv\"Rw' after", "SeoPass=***"},
        {"\"password=abc\" and pwd=x", "\"password=***\" and pwd=***"},
        {"load succeeded for \"http://h/u.asp?SeoUser=a&SeoPass=Qz7 kXv%26Rw%25p\"",
         "load succeeded for \"http://h/u.asp?SeoUser=a&SeoPass=***\""},
        {"load of \"http://h/?pwd=a\\\"b c\\\\\" failed", "load of \"http://h/?pwd=***\" failed"},
        {"a \"quotation\" closed, then ?pass=x\" y", "a \"quotation\" closed, then ?pass=***"},
        {"\"on one line\nSeoPass=x\" y", "\"on one line\nSeoPass=***"},
        // A password inside another parameter, percent-encoded once or twice
        // (in any case), runs to the "&" encoded as often.
        {"http://h/login?next=%2Fa%3Fx%3D1%26SeoPass%3Dsecret%26y%3D2",
         "http://h/login?next=%2Fa%3Fx%3D1%26SeoPass%3D***%26y%3D2"},
        {"?next=%2fa%3fpwd%3ds%2526cret%26y%3d2#top", "?next=%2fa%3fpwd%3d***%26y%3d2#top"},
        {"?next=%2Fa%3Fp%3Dsecret&cache=1", "?next=%2Fa%3Fp%3D***&cache=1"},
        {"?next=%2Fa%3Fp%3Dse cret", "?next=%2Fa%3Fp%3D***"},
        {"?r=%252Fa%253FUpass%253Dse%252526cret%2526y%253D2&z=1", "?r=%252Fa%253FUpass%253D***%2526y%253D2&z=1"},
        {"?next=%2Freg%3Fn%3Dnew%26m%3Da%2540b.cn%26qq%3D1", "?next=%2Freg%3Fn%3Dnew%26m%3D***%26qq%3D***"},
        {"http://user:hunter2@proxy.test:8080/", "http://user:***@proxy.test:8080/"},
        {"http://user:hun ter2@proxy.test/", "http://user:***@proxy.test/"},
        // Nothing else is touched.
        {"GET http://h/Ver.txt", "GET http://h/Ver.txt"},
        {"SeoUser=demo01&SendCounter=0", "SeoUser=demo01&SendCounter=0"},
        {"top=1&pp=2&map=3", "top=1&pp=2&map=3"},
        {"?next=%2Fa%3Ftop%3D1%26pp%3D2%26SeoUser%3Dx", "?next=%2Fa%3Ftop%3D1%26pp%3D2%26SeoUser%3Dx"},
        // The e-mail and QQ number only as keys of a query.
        {"m=1 qq=2;m=3", "m=1 qq=2;m=3"},
        {"?mm=1&aqq=2&qqq=3", "?mm=1&aqq=2&qqq=3"},
        {"", ""},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(log::MaskCredentials(QString::fromUtf8(row.text)), QString::fromUtf8(row.masked)) << row.text;
        EXPECT_EQ(log::MaskCredentials(QString::fromUtf8(row.masked)), QString::fromUtf8(row.masked)) << row.masked;
    }

    // A half of a surrogate pair standing alone anywhere in the text (a page
    // can write one) must not switch the mask off: found by fuzz_log_line.
    for (const QChar lone : {QChar(0xd898), QChar(0xdc00)}) {
        const QString text = QStringLiteral("console ") + lone + QStringLiteral(" http://h/?SeoPass=s3 cr%t&x=1");
        EXPECT_EQ(log::MaskCredentials(text), QStringLiteral("console \uFFFD http://h/?SeoPass=***&x=1"));
    }
}

// A line masked before the sink masks it again: the log's own lines, their
// addresses masked where they are written, as each of them stands in the
// log, with what follows the address.
TEST(LogTest, MaskingTwiceIsMaskingOnceAndTheTextAfterAValueStays)
{
    const struct {
        const char* before;
        const char* address;
        const char* after;
        const char* masked; // the address masked
    } rows[] = {
        {"no reply from \"", "http://h/user_bd/1000.asp?action=Ulogin&SeoUser=a&SeoPass=x",
         "\" after 5 ms: curl error 7 (Couldn't connect)",
         "http://h/user_bd/1000.asp?action=Ulogin&SeoUser=a&SeoPass=***"},
        {"GET ", "http://h/user_bd/1000.asp?action=Ureg&n=new&p=pw1&d=x.com&m=a%40b.cn&qq=12345", " directly",
         "http://h/user_bd/1000.asp?action=Ureg&n=new&p=***&d=x.com&m=***&qq=***"},
        {"redirect (HTTP 302) from ", "http://h/l.asp?SeoPass=x", " to http://h/p.asp?pass=***",
         "http://h/l.asp?SeoPass=***"},
        {"error at ", "http://h/login.asp?SeoUser=a&SeoPass=x", ":12: Uncaught TypeError",
         "http://h/login.asp?SeoUser=a&SeoPass=***"},
        {"GET ", "http://h/?next=%2Fa%3FSeoPass%3Dx", " after 3 s", "http://h/?next=%2Fa%3FSeoPass%3D***"},
        {"the proxy ", "http://u:pw@proxy:8080", " cannot be reached", "http://u:***@proxy:8080"},
    };
    for (const auto& row : rows) {
        const QString address = QString::fromUtf8(row.address);
        EXPECT_EQ(log::MaskCredentials(address), QString::fromUtf8(row.masked)) << row.address;
        // The caller masks the address, the sink the whole line: the line
        // stays as the caller wrote it.
        const QString line = QString::fromUtf8(row.before) + log::MaskCredentials(address)
            + QString::fromUtf8(row.after);
        EXPECT_EQ(log::MaskCredentials(line), line);
        EXPECT_EQ(log::LogLineText(line), line);
    }

    // A value that only begins like the mask is a password all the same.
    const struct {
        const char* text;
        const char* masked;
    } begunLikeTheMask[] = {
        {"SeoPass=***abc def", "SeoPass=***"},
        {"?p=***%2A1&x=1", "?p=***&x=1"},
        {"?pwd=****", "?pwd=***"},
        {"?pass=***-x y", "?pass=***"},
    };
    for (const auto& row : begunLikeTheMask)
        EXPECT_EQ(log::MaskCredentials(QString::fromUtf8(row.text)), QString::fromUtf8(row.masked)) << row.text;
}

// text as QDebug writes a string without noquote(): quoted, its own quotes
// and backslashes escaped.
QString quoted(const QString& text)
{
    QString out;
    QDebug(&out).nospace() << text;
    return out;
}

// Passwords as users choose them, in every form they travel in: the login
// and panel sign-in (SeoPass, percent-encoded), the registration (p), each
// as the fetch logs it (encoded) and as an address's pretty form shows it
// (spaces and non-ASCII decoded), quoted as QDebug writes it, and inside
// another address's parameter. No piece of one is left, and what follows an
// address that ends in one is still there.
TEST(LogTest, NoPieceOfAnyPasswordIsLeftInAnyForm)
{
    const QString passwords[] = {
        QStringLiteral("Qz7 kXv&Rw%p"), QStringLiteral("a#b c"),     QStringLiteral("pl+us=eq"),
        QStringLiteral("  lead"),       QStringLiteral("密码 口令"), QStringLiteral("x\"y'z;w"),
        QStringLiteral("end&"),         QStringLiteral("%41%42"),    QStringLiteral("q\\\" x"),
    };
    for (const QString& password : passwords) {
        SCOPED_TRACE(password.toStdString());
        for (const char* key : {"SeoPass", "p"}) {
            // The password in the middle of the query, and at its end.
            QUrl url(QStringLiteral("http://127.0.0.1:8080/user_bd/1000.asp"));
            QUrlQuery query;
            query.addQueryItem(QStringLiteral("action"), QStringLiteral("Ulogin"));
            query.addQueryItem(QStringLiteral("SeoUser"), QStringLiteral("secr01"));
            query.addQueryItem(QString::fromLatin1(key),
                               QString::fromLatin1(QUrl::toPercentEncoding(password, {}, "+=&#")));
            QUrl last = url;
            last.setQuery(query);
            query.addQueryItem(QStringLiteral("cache"), QStringLiteral("1"));
            url.setQuery(query);
            const QString encoded = url.toString(QUrl::FullyEncoded);
            const QString lastEncoded = last.toString(QUrl::FullyEncoded);
            const QString utf8 = QStringLiteral("http://h/1000.asp?SeoUser=a&%1=%2&cache=1")
                                     .arg(QLatin1String(key),
                                          QString::fromLatin1(QUrl::toPercentEncoding(password.toUtf8(), {}, "+")));
            const QUrl nested(QStringLiteral("http://h/login.asp?next=")
                              + QString::fromLatin1(QUrl::toPercentEncoding(lastEncoded)) + QStringLiteral("&cache=1"));
            const struct {
                QString text;
                QString tail; // what the line still ends in
            } forms[] = {
                {encoded, QStringLiteral("&cache=1")},
                {url.toString(), QStringLiteral("&cache=1")},
                {utf8, QStringLiteral("&cache=1")},
                {QStringLiteral("GET ") + encoded + QStringLiteral(" after 3 s"), QStringLiteral("&cache=1 after 3 s")},
                {lastEncoded, QString()},
                {last.toString(), QString()},
                {QStringLiteral("no reply from ") + quoted(lastEncoded) + QStringLiteral(" after 5 ms"),
                 QStringLiteral("\" after 5 ms")},
                {QStringLiteral("no reply from ") + quoted(last.toString()) + QStringLiteral(" after 5 ms"),
                 QStringLiteral("\" after 5 ms")},
                {QStringLiteral("no reply from ") + quoted(log::MaskCredentials(lastEncoded))
                     + QStringLiteral(" after 5 ms"),
                 QStringLiteral("=***\" after 5 ms")},
                {nested.toString(QUrl::FullyEncoded), QStringLiteral("&cache=1")},
                {nested.toString(), QStringLiteral("&cache=1")},
            };
            std::vector<std::pair<QString, QString>> all;
            for (const auto& form : forms)
                all.emplace_back(form.text, form.tail);
            // Shown wholly decoded, in a quotation as QDebug writes it: a
            // password without "&" or "#", which end a value shown so.
            if (!password.contains(u'&') && !password.contains(u'#'))
                all.emplace_back(QStringLiteral("typed ")
                                     + quoted(QStringLiteral("SeoUser=a&%1=%2").arg(QLatin1String(key), password))
                                     + QStringLiteral(" after 5 ms"),
                                 QStringLiteral("=***\" after 5 ms"));
            for (const auto& [text, tail] : all) {
                const QString line = log::LogLineText(text);
                EXPECT_FALSE(line.contains(password)) << line.toStdString();
                EXPECT_TRUE(line.endsWith(tail)) << line.toStdString();
                // Nor any piece of it three characters long, as written or
                // encoded once or twice.
                for (qsizetype i = 0; i + 3 <= password.size(); ++i) {
                    const QString piece = password.mid(i, 3);
                    if (piece.trimmed().size() < 3)
                        continue;
                    const QByteArray once = QUrl::toPercentEncoding(piece);
                    for (const QString& written :
                         {piece, QString::fromLatin1(once), QString::fromLatin1(QUrl::toPercentEncoding(once))})
                        EXPECT_FALSE(line.contains(written)) << written.toStdString() << " in " << line.toStdString();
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
        // Nor show its words in another order: "user admin" written with an
        // override would read "nimda resu".
        {QStringLiteral("user \u202Enimda\u202C ok"), QStringLiteral("user \\u202enimda\\u202c ok")},
        {QStringLiteral("\u2066a\u2067b\u2068c\u2069"), QStringLiteral("\\u2066a\\u2067b\\u2068c\\u2069")},
        {QStringLiteral("\u202A\u202B\u202D\u200E\u200F\u061C"),
         QStringLiteral("\\u202a\\u202b\\u202d\\u200e\\u200f\\u061c")},
        // Letters of right-to-left scripts, and joiners, are text.
        {QStringLiteral("\u05E9\u05DC\u05D5\u05DD \u0645\u0631\u062D\u0628\u0627 \u200D\u200B"),
         QStringLiteral("\u05E9\u05DC\u05D5\u05DD \u0645\u0631\u062D\u0628\u0627 \u200D\u200B")},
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

TEST(LogTest, ControlCharactersAreThoseThatBreakOrReorderALine)
{
    const struct {
        char16_t first;
        char16_t last;
        bool control;
    } ranges[] = {
        {0x00, 0x1f, true},      {0x20, 0x7e, false},     {0x7f, 0x9f, true},     {0xa0, 0x61b, false},
        {0x61c, 0x61c, true},    {0x61d, 0x200d, false},  {0x200e, 0x200f, true}, {0x2010, 0x2027, false},
        {0x2028, 0x202e, true},  {0x202f, 0x2065, false}, {0x2066, 0x2069, true}, {0x206a, 0xd7ff, false},
        {0xe000, 0xfffd, false},
    };
    for (const auto& range : ranges)
        for (char32_t c = range.first; c <= range.last; ++c)
            EXPECT_EQ(log::IsControlCharacter(char16_t(c)), range.control) << std::hex << "U+" << uint(c);
}

using torvane::testing::LogFileTest;
using torvane::testing::readFile;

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
    // The folder is the user's own.
    torvane::testing::ExpectOwnerOnly(QFileInfo(path()).absolutePath());
}

// The fetch's lines as it writes them, their addresses masked where they
// are written and the line masked again by the sink: each keeps what follows
// the address, and no password, e-mail or QQ number is left.
TEST_F(LogFileTest, AFetchsLinesAreMaskedOnceAndKeepWhatFollowsTheAddress)
{
    log::InstallLogSink(path());
    QLoggingCategory::setFilterRules(QStringLiteral("torvane.fetch.debug=true"));
    const QString login = QStringLiteral(
        "http://127.0.0.1:1/user_bd/1000.asp?action=Ulogin&SeoUser=demo01&SeoPass=demo01pass");
    const QString registration = QStringLiteral("http://127.0.0.1:1/user_bd/1000.asp?action=Ureg&n=newuser1"
                                                "&p=newpass1&d=example.com&m=someone%40example.com&qq=123456789");
    qCWarning(log::fetch).nospace() << "no reply from " << log::MaskCredentials(login) << " after " << 5
                                    << " ms: curl error " << 7 << " ("
                                    << "Couldn't connect to server"
                                    << ")";
    qCDebug(log::fetch).noquote() << "GET" << log::MaskCredentials(registration) << "directly";

    const QString written = readFile(path());
    EXPECT_TRUE(written.contains(QStringLiteral(
        "warning torvane.fetch: no reply from \"http://127.0.0.1:1/user_bd/1000.asp?action=Ulogin&SeoUser=demo01"
        "&SeoPass=***\" after 5 ms: curl error 7 (Couldn't connect to server)\n")))
        << written.toStdString();
    EXPECT_TRUE(written.contains(QStringLiteral("debug torvane.fetch: GET http://127.0.0.1:1/user_bd/1000.asp?"
                                                "action=Ureg&n=newuser1&p=***&d=example.com&m=***&qq=*** directly\n")))
        << written.toStdString();
    for (const char* secret : {"demo01pass", "newpass1", "someone", "123456789"})
        EXPECT_FALSE(written.contains(QLatin1String(secret))) << secret;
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

} // namespace
