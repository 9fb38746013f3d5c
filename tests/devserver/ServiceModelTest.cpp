// The stand-in service without HTTP: the answers to decoded requests (codes,
// pages, the panel session, redirects), scripted answers and how they are to
// be delivered, and the request log.
#include "devserver/ServiceModel.h"

#include <gtest/gtest.h>

#include <string>

using namespace torvane::devserver;
using namespace std::chrono_literals;

namespace {

// Returns the first header whose name matches exactly, case included. A header that is absent
// gives the same empty text as one with an empty value, so a test that needs to tell them apart
// must look at reply.headers itself.
std::string header(const Reply& reply, const std::string& name)
{
    for (const auto& [key, value] : reply.headers)
        if (key == name)
            return value;
    return {};
}

// GoogleTest builds a new fixture object for each test, so accounts, sessions, scripted answers
// and the log held by m_model start afresh each time.
class DevServerModelTest : public ::testing::Test {
protected:
    // Sends the target through the real decoder, so these tests cover decoding and answering
    // together. Without a cookie argument the request carries no panel session.
    Answer ask(const std::string& target, const std::string& cookie = {})
    {
        return m_model.answer(DecodeRequest(target, cookie));
    }

    // Signs demo01 in to the panel and returns the "name=value" of its session cookie.
    std::string signIn()
    {
        const Answer answer = ask("/user_bd/login.asp?action=Ulogin&SeoUser=demo01&SeoPass=demo01pass&cache=5");
        const std::string setCookie = header(answer.reply, "Set-Cookie");
        // Cuts the attributes off, as a browser does before sending a cookie back:
        // "TorvaneSession=x; Path=/; HttpOnly" leaves "TorvaneSession=x". If the sign-in gave no
        // cookie, the result is empty and later requests count as signed out.
        return setCookie.substr(0, setCookie.find(';'));
    }

    ServiceModel m_model;
};

struct Exchange {
    const char* target;
    const char* reply;
};

// Login answers 3 for the right password, 2 for one that differs only in case and 0 for an empty
// name. The first Ureg row lacks qq and gets 0; it must not create newbie1, or the complete row
// after it would get 2 for a taken name instead of 3. The last row then signs in with the password
// of the accepted registration, not with the refused "other".
TEST_F(DevServerModelTest, ServiceActionsAnswerTheirCodesAsPlainText)
{
    // In order: the registrations change what the later rows see.
    const Exchange table[] = {
        {"/Ver.txt", "1.0.1.120704"},
        {"/user_bd/1000.asp?action=Ulogin&SeoUser=demo01&SeoPass=demo01pass", "3"},
        {"/user_bd/1000.asp?action=Ulogin&SeoUser=demo01&SeoPass=demo01PASS", "2"},
        {"/user_bd/1000.asp?action=Ulogin&SeoUser=&SeoPass=demo01pass", "0"},
        {"/user_bd/1000.asp?action=UWork&SeoUser=demo01&SendCounter=0", "0|1"},
        {"/user_bd/1000.asp?action=UWork&SeoUser=demo02&SendCounter=0", "1|1"},
        {"/user_bd/1000.asp?action=UWork&SeoUser=demo03&SendCounter=0", "2"},
        {"/user_bd/1000.asp?action=UWork&SeoUser=nobody1&SendCounter=0", "4"},
        {"/user_bd/1000.asp?action=Nonsense", "0"},
        {"/user_bd/1000.asp?action=Ureg&n=newbie1&p=secret1&d=newbie.com&m=a%40b.cn", "0"},
        {"/user_bd/1000.asp?action=Ureg&n=newbie1&p=secret1&d=newbie.com&m=a%40b.cn&qq=123", "3"},
        {"/user_bd/1000.asp?action=Ureg&n=newbie1&p=other&d=newbie.com&m=a%40b.cn&qq=123", "2"},
        {"/user_bd/1000.asp?action=Ulogin&SeoUser=newbie1&SeoPass=secret1", "3"},
    };
    for (const Exchange& row : table) {
        const Answer answer = ask(row.target);
        EXPECT_EQ(answer.reply.status, 200) << row.target;
        EXPECT_EQ(answer.reply.body, row.reply) << row.target;
        EXPECT_EQ(answer.reply.contentType, "text/plain") << row.target;
        EXPECT_TRUE(answer.reply.headers.empty()) << row.target;
        EXPECT_EQ(answer.delay, 0ms) << row.target;
        EXPECT_EQ(answer.hold, Answer::Hold::None) << row.target;
    }
    // Stops the test here if the account is absent, since the next line dereferences the result.
    ASSERT_TRUE(m_model.account("newbie1"));
    // The address was sent as "a%40b.cn", so this shows that registration stores the decoded
    // value.
    EXPECT_EQ(m_model.account("newbie1")->email, "a@b.cn");
    EXPECT_FALSE(m_model.account("nobody1"));
}

TEST_F(DevServerModelTest, StateChangesShowInTheAnswers)
{
    m_model.setVersionText("2.0.0.1");
    m_model.setState("demo01", AccountState::Locked);
    // The password ends in the raw bytes C3 DC, and the request below sends them as "%C3%DC". They
    // must compare equal byte for byte, with no conversion to another character set between.
    m_model.addAccount({"gbk", "pw\xC3\xDC", "gbk.com", "g@b.k", "1", AccountState::Normal, {"a", "b"}});

    EXPECT_EQ(ask("/Ver.txt").reply.body, "2.0.0.1");
    // The same poll gives "0|1" for demo01 in its initial state, so locking changes the first
    // number and leaves the second.
    EXPECT_EQ(ask("/user_bd/1000.asp?action=UWork&SeoUser=demo01&SendCounter=0").reply.body, "1|1");
    EXPECT_EQ(ask("/user_bd/1000.asp?action=Ulogin&SeoUser=gbk&SeoPass=pw%C3%DC").reply.body, "3");
    // The second number follows the account's keywords: gbk was added with two, "a" and "b".
    EXPECT_EQ(ask("/user_bd/1000.asp?action=UWork&SeoUser=gbk&SendCounter=0").reply.body, "0|2");
}

// Follows one session from refusal to expiry. A panel page asked for without a valid session
// answers "...", and a successful sign-in answers "......", so bodies are compared whole: a search
// for three dots would match both.
TEST_F(DevServerModelTest, PanelLoginStartsASessionThatPanelPagesNeed)
{
    EXPECT_EQ(ask("/user_bd/MdUser.asp?do=2").reply.body, "...");

    const Answer refused = ask("/user_bd/login.asp?action=Ulogin&SeoUser=demo01&SeoPass=wrong&cache=1");
    EXPECT_TRUE(refused.reply.headers.empty());
    EXPECT_EQ(refused.reply.contentType, "text/html; charset=utf-8");
    EXPECT_NE(refused.reply.body, "......");

    const Answer signedIn = ask("/user_bd/login.asp?action=Ulogin&SeoUser=demo01&SeoPass=demo01pass&cache=1");
    EXPECT_EQ(signedIn.reply.status, 200);
    EXPECT_EQ(signedIn.reply.body, "......");
    const std::string setCookie = header(signedIn.reply, "Set-Cookie");
    // Searching backwards from position 0 can only match at the very start, which makes this a
    // test for the prefix.
    EXPECT_EQ(setCookie.rfind("TorvaneSession=", 0), 0u) << setCookie;
    EXPECT_NE(setCookie.find("; Path=/; HttpOnly"), std::string::npos) << setCookie;
    const std::string cookie = setCookie.substr(0, setCookie.find(';'));

    const Answer account = ask("/user_bd/MdUser.asp?do=2", cookie);
    EXPECT_EQ(account.reply.contentType, "text/html; charset=utf-8");
    EXPECT_NE(account.reply.body.find("demo01@example.com"), std::string::npos);

    // Signing in again with the session's cookie ends that session.
    const std::string again = header(
        ask("/user_bd/login.asp?action=Ulogin&SeoUser=demo01&SeoPass=demo01pass&cache=2", cookie).reply, "Set-Cookie");
    // The old cookie is refused although its user has just signed in again, so the session hangs
    // on the cookie's value and not on the account.
    EXPECT_EQ(ask("/user_bd/MdUser.asp?do=2", cookie).reply.body, "...");
    const std::string next = again.substr(0, again.find(';'));
    EXPECT_NE(ask("/user_bd/MdUser.asp?do=2", next).reply.body, "...");

    // Set before the expiry so that the next refusal shows it. The change applies to the marker
    // reply that stands in for a panel page.
    m_model.setMarkerContentType("text/plain; charset=gb2312");
    m_model.expireSessions();
    const Answer expired = ask("/user_bd/contact.asp?do=3", next);
    EXPECT_EQ(expired.reply.body, "...");
    EXPECT_EQ(expired.reply.contentType, "text/plain; charset=gb2312");
}

TEST_F(DevServerModelTest, KeywordChangesRedirectToThePlainList)
{
    const std::string cookie = signIn();
    // The plus signs decode to spaces, giving " new one ", and the keyword is stored without the
    // outer ones. It goes in after the account's existing "torvane".
    const Answer added = ask("/user_bd/Userkwd.asp?act=add&kw=+new+one+", cookie);
    // Status 303 makes a browser fetch the Location with GET, so reloading the list afterwards
    // does not repeat the change.
    EXPECT_EQ(added.reply.status, 303);
    EXPECT_EQ(header(added.reply, "Location"), "/user_bd/Userkwd.asp");
    EXPECT_EQ(added.reply.contentType, "") << "a redirect has no body";
    EXPECT_EQ(m_model.account("demo01")->keywords, (std::vector<std::string>{"torvane", "new one"}));

    EXPECT_EQ(ask("/user_bd/Userkwd.asp?act=del&kw=torvane", cookie).reply.status, 303);
    EXPECT_EQ(m_model.account("demo01")->keywords, (std::vector<std::string>{"new one"}));
    // The keyword named here does exist, so it is the missing cookie alone that keeps it in the
    // list.
    EXPECT_EQ(ask("/user_bd/Userkwd.asp?act=del&kw=new%20one").reply.body, "...") << "no change without a session";
    EXPECT_EQ(m_model.account("demo01")->keywords.size(), 1u);
}

TEST_F(DevServerModelTest, PagesOutsideThePanel)
{
    // The search word decodes to "<script>" and must not come back in the page as a live tag. The
    // check holds whether the page escapes the word or leaves it out.
    const Answer search = ask("/search/s?wd=%3Cscript%3E&tj=-100");
    EXPECT_EQ(search.reply.status, 200);
    EXPECT_EQ(search.reply.contentType, "text/html; charset=utf-8");
    EXPECT_EQ(search.reply.body.find("<script>"), std::string::npos);
    EXPECT_EQ(ask("/site/").reply.status, 200);
    const Answer missing = ask("/nowhere");
    EXPECT_EQ(missing.reply.status, 404);
    EXPECT_EQ(missing.reply.contentType, "text/html; charset=utf-8");
}

// Scripted answers queue up per endpoint and each is used once. Three are queued for Version, so
// the fourth request for /Ver.txt gets the ordinary version text again.
TEST_F(DevServerModelTest, ScriptedAnswersSayHowTheyAreDelivered)
{
    Scripted slow = Scripted::text("late");
    // The model only reports the delay in its answer and does not wait itself, so a minute here
    // costs the test no time.
    slow.delay = 60s;
    m_model.scriptNext(Endpoint::Version, slow);
    m_model.scriptNext(Endpoint::Version, Scripted::held("held"));
    m_model.scriptNext(Endpoint::Version, Scripted::noAnswer());
    Scripted picture = Scripted::text("PNG");
    picture.contentType = "image/png";
    m_model.scriptNext(Endpoint::KeywordPage, picture);
    m_model.scriptNext(Endpoint::WorkPoll, Scripted::bytes(3));
    m_model.scriptNext(Endpoint::Login, Scripted::text("oops", 500));

    const Answer late = ask("/Ver.txt");
    EXPECT_EQ(late.delay, 60s);
    EXPECT_EQ(late.hold, Answer::Hold::None);
    EXPECT_EQ(late.reply.body, "late");
    EXPECT_EQ(late.reply.contentType, "text/plain");
    const Answer held = ask("/Ver.txt");
    EXPECT_EQ(held.hold, Answer::Hold::UntilReleased);
    EXPECT_EQ(held.reply.body, "held");
    const Answer none = ask("/Ver.txt");
    EXPECT_EQ(none.hold, Answer::Hold::NoAnswer);
    EXPECT_EQ(none.reply.status, 503);
    // An answer that will not be sent still carries a status, 503, but no content type.
    EXPECT_EQ(none.reply.contentType, "");
    EXPECT_EQ(ask("/Ver.txt").reply.body, "1.0.1.120704");

    // No cookie is sent, and the page would normally answer "...". The scripted picture comes
    // first, before the session is looked at.
    const Answer image = ask("/user_bd/Userkwd.asp?do=1");
    EXPECT_EQ(image.reply.body, "PNG");
    EXPECT_EQ(image.reply.contentType, "image/png");
    EXPECT_EQ(ask("/user_bd/1000.asp?action=UWork&SeoUser=demo01&SendCounter=0").reply.body, "xxx");
    // The name and password are right and would give "3", so the 500 shows that the script
    // replaces the normal answer entirely.
    const Answer failed = ask("/user_bd/1000.asp?action=Ulogin&SeoUser=demo01&SeoPass=demo01pass");
    EXPECT_EQ(failed.reply.status, 500);
    EXPECT_EQ(failed.reply.body, "oops");
    EXPECT_EQ(failed.reply.contentType, "text/plain");
}

TEST_F(DevServerModelTest, LogsEveryRequestAsDecoded)
{
    // Queued so that the first request below is answered by a script, which must not keep it out
    // of the log.
    m_model.scriptNext(Endpoint::Login, Scripted::noAnswer());
    ask("/user_bd/1000.asp?action=Ulogin&SeoUser=a%20b&SeoPass=p");
    ask("/search/s?wd=x&tj=-100", "k=v; TorvaneSession=1");
    ask("/nowhere");

    const std::vector<LoggedRequest> log = m_model.requests();
    // The lines below index into the log, so a wrong size has to end the test here.
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[0].endpoint, Endpoint::Login) << "a scripted answer is logged too";
    EXPECT_EQ(log[0].query.at("SeoUser"), "a b");
    EXPECT_EQ(log[1].endpoint, Endpoint::Search);
    EXPECT_EQ(log[1].cookie, "k=v; TorvaneSession=1");
    EXPECT_EQ(log[1].session, "1");
    EXPECT_EQ(log[2].endpoint, Endpoint::Other);
    EXPECT_EQ(m_model.count(Endpoint::Login), 1u);
    EXPECT_EQ(m_model.count(Endpoint::WorkPoll), 0u);

    // Clearing the log resets the counts too.
    m_model.clearLog();
    EXPECT_TRUE(m_model.requests().empty());
    EXPECT_EQ(m_model.count(Endpoint::Login), 0u);
}

} // namespace
