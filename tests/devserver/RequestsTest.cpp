// Decoding the stand-in service's requests: percent-decoding of values, the
// query, the endpoint a target addresses, and the panel session cookie.
#include "devserver/Requests.h"

#include <gtest/gtest.h>

#include <string>

using namespace torvane::devserver;

namespace {

// One row of the value table. The expected side is a std::string and not a C string because the
// "%00" row decodes to a single NUL byte, which a C string would lose.
struct Decoding {
    const char* text;
    std::string decoded;
};

// Pins what happens to malformed escapes: a percent sign without two hex digits after it stays as
// it is. In "%%41" the first percent sign is followed by "%4", so it is kept, and "%41" then
// becomes "A". Decoding runs once only, so "%2525" gives "%25" and not "%".
TEST(DevServerRequestsTest, ValuesArePercentDecodedWithPlusAsSpace)
{
    const Decoding table[] = {
        {"", ""},
        {"plain", "plain"},
        {"a%20b", "a b"},
        {"a+b+", "a b "},
        {"%2B", "+"},
        {"%3c%3C", "<<"},
        {"%D6%D0", "\xD6\xD0"},
        {"%00", std::string(1, '\0')},
        {"x%41", "xA"},
        {"%41%", "A%"},
        {"%", "%"},
        {"%4", "%4"},
        {"%zz", "%zz"},
        {"%4g", "%4g"},
        {"%%41", "%A"},
        {"%2525", "%25"},
    };
    for (const Decoding& row : table)
        EXPECT_EQ(DecodeValue(row.text), row.decoded) << row.text;
}

// The whole Query is compared, so an unexpected extra name fails a row just as a missing one does.
struct QueryDecoding {
    const char* raw;
    Query query;
};

// The raw text is split at "&" and at the first "=" before anything is decoded, so "%26" and "%3D"
// can stand inside values and "a=b=c" gives a the value "b=c". Names are decoded before duplicates
// are judged: "%61=1&a=2" holds a twice and keeps "1". Pairs with an empty name are dropped.
TEST(DevServerRequestsTest, QueriesKeepTheFirstValueOfEachName)
{
    const QueryDecoding table[] = {
        {"", {}},
        {"a=1", {{"a", "1"}}},
        {"a=1&b=%20", {{"a", "1"}, {"b", " "}}},
        {"a=1&a=2", {{"a", "1"}}},
        {"a", {{"a", ""}}},
        {"a=", {{"a", ""}}},
        {"=x&b=2", {{"b", "2"}}},
        {"&&a=1&", {{"a", "1"}}},
        {"a=b=c", {{"a", "b=c"}}},
        {"%61=1&a=2", {{"a", "1"}}},
        {"a+b=c+d", {{"a b", "c d"}}},
        {"n=%26&m=%3D", {{"n", "&"}, {"m", "="}}},
        {"SeoUser=%D5%C5%C8%FD", {{"SeoUser", "\xD5\xC5\xC8\xFD"}}},
    };
    for (const QueryDecoding& row : table)
        EXPECT_EQ(DecodeQuery(row.raw), row.query) << row.raw;
}

struct Classification {
    const char* target;
    Endpoint endpoint;
};

// Paths and action values match case by case, and the action is read from the decoded query:
// "%55login" is "Ulogin". With two actions the first decides. The path counts as well, so Ulogin
// means Login on 1000.asp but PanelLogin on login.asp.
TEST(DevServerRequestsTest, TargetsAddressTheirEndpoints)
{
    const Classification table[] = {
        {"/Ver.txt", Endpoint::Version},
        {"/Ver.txt?nocache=1", Endpoint::Version},
        {"/ver.txt", Endpoint::Other},
        {"/user_bd/1000.asp?action=Ulogin&SeoUser=a&SeoPass=b", Endpoint::Login},
        {"/user_bd/1000.asp?action=%55login", Endpoint::Login},
        {"/user_bd/1000.asp?action=Ureg&n=a&p=b&d=c&m=d&qq=e", Endpoint::Registration},
        {"/user_bd/1000.asp?SeoUser=a&action=UWork&SendCounter=0", Endpoint::WorkPoll},
        {"/user_bd/1000.asp?action=UWork&action=Ulogin", Endpoint::WorkPoll},
        {"/user_bd/1000.asp?action=ulogin", Endpoint::Other},
        {"/user_bd/1000.asp?action=Nonsense", Endpoint::Other},
        {"/user_bd/1000.asp", Endpoint::Other},
        {"/USER_BD/1000.asp?action=Ulogin", Endpoint::Other},
        {"/search/s?wd=x&tj=-100", Endpoint::Search},
        {"/search/s", Endpoint::Search},
        {"/search/s/", Endpoint::Other},
        {"/user_bd/login.asp?action=Ulogin&SeoUser=a&SeoPass=b&cache=1", Endpoint::PanelLogin},
        {"/user_bd/Userkwd.asp?do=1", Endpoint::KeywordPage},
        {"/user_bd/Userkwd.asp?act=add&kw=x", Endpoint::KeywordPage},
        {"/user_bd/MdUser.asp?do=2", Endpoint::AccountPage},
        {"/user_bd/contact.asp?do=3", Endpoint::AboutPage},
        {"/site/", Endpoint::Other},
        {"/favicon.ico", Endpoint::Other},
        {"/", Endpoint::Other},
        {"", Endpoint::Other},
        {"?action=Ulogin", Endpoint::Other},
    };
    for (const Classification& row : table)
        EXPECT_EQ(DecodeRequest(row.target).endpoint, row.endpoint) << row.target;
}

TEST(DevServerRequestsTest, ARequestSplitsAtItsFirstQuestionMarkAndKeepsItsTarget)
{
    // The value of SeoUser holds both an escaped and a plain question mark. Only the first one in
    // the target ends the path, so both of these end up in the value "a?b?c".
    const Request request = DecodeRequest("/user_bd/1000.asp?action=Ulogin&SeoUser=a%3Fb?c&SeoPass=p",
                                          "k=v; TorvaneSession=0123abcd", "zh-CN,zh;q=0.9");
    EXPECT_EQ(request.endpoint, Endpoint::Login);
    EXPECT_EQ(request.path, "/user_bd/1000.asp");
    // The target stays undecoded, "%3F" included, while path and query are the parsed forms.
    EXPECT_EQ(request.target, "/user_bd/1000.asp?action=Ulogin&SeoUser=a%3Fb?c&SeoPass=p");
    EXPECT_EQ(request.query, (Query{{"action", "Ulogin"}, {"SeoUser", "a?b?c"}, {"SeoPass", "p"}}));
    EXPECT_EQ(request.value("SeoUser"), "a?b?c");
    // A name that the query lacks reads as empty text, so value() alone cannot tell it from a name
    // given without a value.
    EXPECT_EQ(request.value("SeoQQ"), "");
    EXPECT_EQ(request.cookie, "k=v; TorvaneSession=0123abcd");
    EXPECT_EQ(request.acceptLanguage, "zh-CN,zh;q=0.9");
    EXPECT_EQ(request.session, "0123abcd");

    const Request bare = DecodeRequest("/site/");
    EXPECT_EQ(bare.path, "/site/");
    EXPECT_TRUE(bare.query.empty());
    EXPECT_EQ(bare.cookie, "");
    EXPECT_EQ(bare.session, "");

    // A question mark with nothing after it leaves the query empty, yet the target still keeps the
    // mark.
    const Request emptyQuery = DecodeRequest("/Ver.txt?");
    EXPECT_EQ(emptyQuery.path, "/Ver.txt");
    EXPECT_EQ(emptyQuery.target, "/Ver.txt?");
    EXPECT_TRUE(emptyQuery.query.empty());
}

struct CookieLookup {
    const char* header;
    const char* session;
};

// The cookie name must match whole and in case, so a longer name on either side finds nothing.
// Spaces before a name are skipped, but spaces at the end of a value are kept. The first of two
// equal names wins.
TEST(DevServerRequestsTest, TheSessionIsTheValueOfItsOwnCookie)
{
    const CookieLookup table[] = {
        {"", ""},
        {"TorvaneSession=abc", "abc"},
        {"x=1; TorvaneSession=abc; y=2", "abc"},
        {"x=1;TorvaneSession=abc", "abc"},
        {"   TorvaneSession=abc", "abc"},
        {"TorvaneSession=a; TorvaneSession=b", "a"},
        {"TorvaneSession=", ""},
        {"TorvaneSession", ""},
        {"XTorvaneSession=abc", ""},
        {"TorvaneSessionX=abc", ""},
        {"torvanesession=abc", ""},
        {"TorvaneSession=a=b", "a=b"},
        {"TorvaneSession=a b ", "a b "},
    };
    for (const CookieLookup& row : table) {
        EXPECT_EQ(CookieValue(row.header, SessionCookie), row.session) << row.header;
        // The same header must give the same session when it arrives as part of a request, so the
        // direct lookup and the decoder cannot drift apart.
        EXPECT_EQ(DecodeRequest("/user_bd/Userkwd.asp", row.header).session, row.session) << row.header;
    }
}

} // namespace
