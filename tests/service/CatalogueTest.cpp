/*
 * Checks that the catalogue produces the exact URLs the program requests, along with the helpers
 * those URLs rest on: the day stamp, the trimming of blanks and the encoding of query values. The
 * URL tests build a const Catalogue from two root addresses and a VirtualClock, then compare whole
 * strings, so a changed parameter order or separator fails. The expected stamps count on the clock
 * standing still until a test advances it. The helper tests call free functions directly and walk
 * tables of input and expected output.
 */
#include "service/Catalogue.h"

#include "tests/support/VirtualClock.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QString>

namespace {

using torvane::testing::VirtualClock;
using namespace torvane::service;

// Both roots end in a slash because paths such as Ver.txt are joined straight onto them.
const QString ServiceRoot = QStringLiteral("http://service.test/");
const QString SearchRoot = QStringLiteral("http://search.test/");
// 10:00:00 local time: DayStamp "36000".
const QDateTime TenOClock(QDate(2026, 12, 16), QTime(10, 0));

TEST(Catalogue, EveryRequestIsBuiltExactly)
{
    // The clock must outlive the catalogue, which goes on reading it after construction: the next
    // test advances its clock and sees the URLs change.
    VirtualClock clock(TenOClock);
    const Catalogue c(ServiceRoot, SearchRoot, clock);
    // A value with a space, "&", "%", "+" and a Chinese character.
    const QString awkward = QStringLiteral("a b&c%d+中");
    // Worked out by hand from GBK: the space gives %20, "&" %26, "%" %25 and "+" %2B, while the
    // Chinese character is the two bytes D6 D0. An unescaped "&" would start a new parameter, and
    // an unescaped "+" could be read back as a space.
    const QString awkwardEncoded = QStringLiteral("a%20b%26c%25d%2B%D6%D0");

    // The built strings are computed while the table is initialised, so all rows see the clock at
    // 10:00:00 and the loop merely compares.
    const struct {
        const char* request;
        QString built;
        QString expected;
    } cases[] = {
        {"version request", c.versionRequest(), QStringLiteral("http://service.test/Ver.txt")},
        {"login request", c.loginRequest(QStringLiteral("demo01"), QStringLiteral("demo01pass")),
         QStringLiteral("http://service.test/user_bd/1000.asp?action=Ulogin&SeoUser=demo01&SeoPass=demo01pass")},
        {"login request, awkward values", c.loginRequest(awkward, QStringLiteral("p w")),
         QStringLiteral("http://service.test/user_bd/1000.asp?action=Ulogin&SeoUser=") + awkwardEncoded
             + QStringLiteral("&SeoPass=p%20w")},
        {"registration request",
         c.registrationRequest(QStringLiteral("new_user1"), QStringLiteral("secret"), QStringLiteral("www.example.com"),
                               QStringLiteral("me@example.com"), QStringLiteral("12345")),
         QStringLiteral("http://service.test/user_bd/1000.asp?action=Ureg&n=new_user1&p=secret&d=www.example.com"
                        "&m=me%40example.com&qq=12345")},
        {"registration request, awkward values",
         c.registrationRequest(awkward, QStringLiteral("%"), QStringLiteral("中文.cn"), QStringLiteral("a&b"),
                               QStringLiteral("1 2")),
         QStringLiteral("http://service.test/user_bd/1000.asp?action=Ureg&n=") + awkwardEncoded
             + QStringLiteral("&p=%25&d=%D6%D0%CE%C4.cn&m=a%26b&qq=1%202")},
        {"work poll", c.workPoll(QStringLiteral("demo01")),
         QStringLiteral("http://service.test/user_bd/1000.asp?action=UWork&SeoUser=demo01&SendCounter=0")},
        {"work poll, awkward account", c.workPoll(awkward),
         QStringLiteral("http://service.test/user_bd/1000.asp?action=UWork&SeoUser=") + awkwardEncoded
             + QStringLiteral("&SendCounter=0")},
        {"search ping", c.searchPing(),
         QStringLiteral("http://search.test/s?wd=bsbaiduiecomutf-8rsvsug9spt36000&tj=-100")},
        {"panel login page", c.panelLoginPage(QStringLiteral("demo01"), QStringLiteral("demo01pass")),
         QStringLiteral("http://service.test/user_bd/login.asp?action=Ulogin&SeoUser=demo01&SeoPass=demo01pass"
                        "&cache=36000")},
        {"panel login page, awkward values", c.panelLoginPage(awkward, awkward),
         QStringLiteral("http://service.test/user_bd/login.asp?action=Ulogin&SeoUser=") + awkwardEncoded
             + QStringLiteral("&SeoPass=") + awkwardEncoded + QStringLiteral("&cache=36000")},
        {"keyword page", c.keywordPage(), QStringLiteral("http://service.test/user_bd/Userkwd.asp?do=")},
        {"account page", c.accountPage(), QStringLiteral("http://service.test/user_bd/MdUser.asp?do=")},
        {"about page", c.aboutPage(), QStringLiteral("http://service.test/user_bd/contact.asp?do=")},
        {"keyword page opened", c.withDayStamp(c.keywordPage()),
         QStringLiteral("http://service.test/user_bd/Userkwd.asp?do=36000")},
        {"account page opened", c.withDayStamp(c.accountPage()),
         QStringLiteral("http://service.test/user_bd/MdUser.asp?do=36000")},
        {"about page opened", c.withDayStamp(c.aboutPage()),
         QStringLiteral("http://service.test/user_bd/contact.asp?do=36000")},
    };
    for (const auto& r : cases) {
        SCOPED_TRACE(r.request);
        // A mismatch does not stop the loop, so one run reports all the wrong requests, with the
        // trace naming them.
        EXPECT_EQ(r.built, r.expected);
    }
}

// A const catalogue must not keep a stamp from its construction or from an earlier call; the same
// object has to give a new URL once the clock has moved on.
TEST(Catalogue, DayStampIsTakenAfreshForEveryUrl)
{
    VirtualClock clock(TenOClock);
    const Catalogue c(ServiceRoot, SearchRoot, clock);
    const QString pageAtTen = c.withDayStamp(c.keywordPage());
    // 1500 ms after 10:00:00 is 10:00:01.5, and the half second is dropped: 36000 becomes 36001.
    clock.consume(1500);
    EXPECT_EQ(c.withDayStamp(c.keywordPage()), QStringLiteral("http://service.test/user_bd/Userkwd.asp?do=36001"));
    EXPECT_NE(c.withDayStamp(c.keywordPage()), pageAtTen);
    // Here the stamp sits inside the wd value with tj after it, so it cannot simply be appended as
    // withDayStamp does for the pages.
    EXPECT_EQ(c.searchPing(), QStringLiteral("http://search.test/s?wd=bsbaiduiecomutf-8rsvsug9spt36001&tj=-100"));
    EXPECT_EQ(c.panelLoginPage(QStringLiteral("a"), QStringLiteral("b")),
              QStringLiteral("http://service.test/user_bd/login.asp?action=Ulogin&SeoUser=a&SeoPass=b&cache=36001"));
}

// The stamp is hours * 3600 + minutes * 60 + seconds, with milliseconds cut off and not rounded.
// The last second of the day gives 82800 + 3540 + 59 = 86399, and 23:59:59.999 must not spill over
// into 86400.
TEST(Catalogue, DayStampCountsWholeSecondsSinceLocalMidnight)
{
    const struct {
        QTime time;
        const char* expected;
    } cases[] = {
        {QTime(0, 0, 0, 0), "0"},          {QTime(0, 0, 0, 999), "0"}, {QTime(0, 0, 1, 0), "1"},
        {QTime(0, 1, 0, 500), "60"},       {QTime(10, 0), "36000"},    {QTime(23, 59, 59, 0), "86399"},
        {QTime(23, 59, 59, 999), "86399"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.time.toString(QStringLiteral("HH:mm:ss.zzz")).toStdString());
        const VirtualClock clock(QDateTime(QDate(2026, 12, 16), c.time));
        EXPECT_EQ(DayStamp(clock), QString::fromLatin1(c.expected));
    }
}

// Trimming stops at the first character from either end that is not U+0020. " \t demo01 \t "
// therefore loses one space at each end and keeps the spaces behind the tabs. QString::trimmed()
// would not do, since it also strips tabs, line breaks and the ideographic space U+3000.
TEST(Catalogue, TrimSpacesRemovesOnlySpaces)
{
    const struct {
        QString text;
        QString trimmed;
    } cases[] = {
        {QStringLiteral(""), QStringLiteral("")},
        {QStringLiteral("   "), QStringLiteral("")},
        {QStringLiteral("demo01"), QStringLiteral("demo01")},
        {QStringLiteral("  demo 01  "), QStringLiteral("demo 01")},
        {QStringLiteral("\tdemo01\t"), QStringLiteral("\tdemo01\t")},
        {QStringLiteral(" \t demo01 \t "), QStringLiteral("\t demo01 \t")},
        {QStringLiteral("demo01\r\n"), QStringLiteral("demo01\r\n")},
        {QStringLiteral("\u3000demo01\u3000"), QStringLiteral("\u3000demo01\u3000")},
        {QStringLiteral("\u00A0demo01 "), QStringLiteral("\u00A0demo01")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(TrimSpaces(c.text), c.trimmed);
    }
}

// The value is converted to GBK first and the resulting bytes are escaped, so one Chinese
// character yields two escapes, unlike the three of UTF-8. Letters, digits and "-_.~" stay as they
// are; the hex digits are upper case. The emoji is two UTF-16 code units, hence two question
// marks, which are then escaped as %3F themselves.
TEST(Catalogue, QueryValuesArePercentEncodedGbkBytes)
{
    const struct {
        QString value;
        QString encoded;
    } cases[] = {
        {QStringLiteral(""), QStringLiteral("")},
        {QStringLiteral("demo_01XYZ"), QStringLiteral("demo_01XYZ")},
        {QStringLiteral("-_.~"), QStringLiteral("-_.~")},
        {QStringLiteral(" "), QStringLiteral("%20")},
        {QStringLiteral("&=?#/+%"), QStringLiteral("%26%3D%3F%23%2F%2B%25")},
        {QStringLiteral("@!*'()"), QStringLiteral("%40%21%2A%27%28%29")},
        {QStringLiteral("\t\r\n"), QStringLiteral("%09%0D%0A")},
        {QStringLiteral("中"), QStringLiteral("%D6%D0")},
        {QStringLiteral("中文"), QStringLiteral("%D6%D0%CE%C4")},
        {QStringLiteral("\u3000"), QStringLiteral("%A1%A1")},
        {QStringLiteral("é"), QStringLiteral("%A8%A6")},
        // Outside GBK: each code unit becomes "?".
        {QStringLiteral("😀"), QStringLiteral("%3F%3F")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value.toStdString());
        EXPECT_EQ(EncodeQueryValue(c.value), c.encoded);
    }
}

} // namespace
