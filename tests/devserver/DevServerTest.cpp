// The stand-in service over plain HTTP: reply codes, panel sign-in with its
// cookie, the keyword page, scripted replies, the request log, and the
// torvane-devserver executable.
#include "devserver/DevServer.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <csignal>
#include <cstdio>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

using namespace torvane::devserver;
using namespace std::chrono_literals;

namespace {

// Sends real HTTP requests to a service running inside the test process and compares its replies,
// then does the same with the separate executable. Each fixture test gets a server of its own, so
// accounts, sessions, scripts and log entries do not leak between tests. Requests pass through
// get() or body(); panel requests also carry the cookie that signIn() takes from the login reply.
// Tests change and inspect the server directly through m_server, while the client sees the effect
// over the network. The executable is run either to its end with its output collected, or as a
// child that is stopped by a signal.
class DevServerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure here keeps the test body from running, so the tests can rely on a
        // listening server and a client.
        ASSERT_TRUE(m_server.start()) << "the stand-in service could not bind a loopback port";
        m_client = std::make_unique<httplib::Client>("127.0.0.1", m_server.port());
        m_client->set_url_encode(false); // targets go out exactly as written
    }

    // An empty cookie sends no Cookie header at all. The result is false when no answer came; an
    // error status such as 404 still counts as an answer.
    httplib::Result get(const std::string& target, const std::string& cookie = {})
    {
        httplib::Headers headers;
        if (!cookie.empty())
            headers.emplace("Cookie", cookie);
        return m_client->Get(target, headers);
    }

    // For tests that care about the text alone: the status is not checked. A missing answer is
    // recorded as a failure and replaced by a placeholder, so the caller can go on comparing.
    std::string body(const std::string& target, const std::string& cookie = {})
    {
        const auto result = get(target, cookie);
        EXPECT_TRUE(result) << target << ": no answer";
        return result ? result->body : std::string("<no answer>");
    }

    // Signs demo01 in to the panel and returns the "name=value" of its session cookie.
    std::string signIn()
    {
        const auto result = get("/user_bd/login.asp?action=Ulogin&SeoUser=demo01&SeoPass=demo01pass&cache=5");
        EXPECT_TRUE(result);
        if (!result)
            return {};
        const std::string setCookie = result->get_header_value("Set-Cookie");
        // Keeps what stands before the first semicolon, dropping attributes such as HttpOnly that
        // a client does not send back. Without the header the result is empty, and get() then
        // sends no cookie.
        return setCookie.substr(0, setCookie.find(';'));
    }

    DevServer m_server;
    std::unique_ptr<httplib::Client> m_client;
};

// A request target, already percent-encoded, and the exact body expected for it.
struct Exchange {
    const char* target;
    const char* reply;
};

// Reading the rows together shows the effect of a registration. The first attempt for newbie1 has
// an empty qq and gets "0" without creating the account, so the complete attempt later gets "3".
// Repeating the name with another domain gives "2". After that newbie1 can log in, and its poll
// answers "2" because a new account has no keywords.
TEST_F(DevServerTest, ServiceActionsAnswerTheirCodesInOrder)
{
    // In order: the registrations change what the later rows see.
    const Exchange table[] = {
        {"/Ver.txt", "1.0.1.120704"},
        {"/user_bd/1000.asp?action=Ulogin&SeoUser=demo01&SeoPass=demo01pass", "3"},
        {"/user_bd/1000.asp?action=Ulogin&SeoUser=demo01&SeoPass=demo01PASS", "2"},
        {"/user_bd/1000.asp?action=Ulogin&SeoUser=nobody1&SeoPass=demo01pass", "2"},
        {"/user_bd/1000.asp?action=Ulogin&SeoUser=demo01&SeoPass=", "0"},
        {"/user_bd/1000.asp?action=Ulogin&SeoUser=demo01", "0"},
        {"/user_bd/1000.asp?action=UWork&SeoUser=demo01&SendCounter=0", "0|1"},
        {"/user_bd/1000.asp?action=UWork&SeoUser=demo02&SendCounter=0", "1|1"},
        {"/user_bd/1000.asp?action=UWork&SeoUser=demo03&SendCounter=0", "2"},
        {"/user_bd/1000.asp?action=UWork&SeoUser=nobody1&SendCounter=0", "4"},
        {"/user_bd/1000.asp?action=UWork&SeoUser=&SendCounter=0", "0"},
        {"/user_bd/1000.asp?action=Nonsense&SeoUser=demo01", "0"},
        {"/user_bd/1000.asp", "0"},
        {"/user_bd/1000.asp?action=Ureg&n=newbie1&p=secret1&d=newbie.com&m=a%40b.cn&qq=", "0"},
        {"/user_bd/1000.asp?action=Ureg&n=demo01&p=secret1&d=other.com&m=a%40b.cn&qq=123", "2"},
        {"/user_bd/1000.asp?action=Ureg&n=newbie2&p=secret2&d=demo02.com&m=a%40b.cn&qq=123", "3"},
        {"/user_bd/1000.asp?action=Ureg&n=newbie1&p=secret1&d=newbie.com&m=a%40b.cn&qq=123", "3"},
        {"/user_bd/1000.asp?action=Ureg&n=newbie1&p=secret1&d=else.com&m=a%40b.cn&qq=123", "2"},
        {"/user_bd/1000.asp?action=Ulogin&SeoUser=newbie1&SeoPass=secret1", "3"},
        {"/user_bd/1000.asp?action=UWork&SeoUser=newbie1&SendCounter=0", "2"},
    };
    for (const Exchange& row : table) {
        const auto result = get(row.target);
        // Has to be fatal, as the next lines read through the result.
        ASSERT_TRUE(result) << row.target;
        // Refusals also come with status 200; the code in the body is what tells them apart.
        EXPECT_EQ(result->status, 200) << row.target;
        EXPECT_EQ(result->body, row.reply) << row.target;
    }

    const auto registered = m_server.account("newbie1");
    ASSERT_TRUE(registered);
    EXPECT_EQ(registered->password, "secret1");
    // Sent as a%40b.cn and stored decoded.
    EXPECT_EQ(registered->email, "a@b.cn");
    EXPECT_EQ(registered->domain, "newbie.com");
    EXPECT_EQ(registered->qq, "123");
    EXPECT_EQ(registered->state, AccountState::Normal);
    EXPECT_TRUE(registered->keywords.empty());
}

// Changes made through the server object take effect while it is running, without a restart. The
// poll reply joins the state and the number of keywords: locked with one keyword gives "1|1",
// normal with three gives "0|3".
TEST_F(DevServerTest, AccountsAndVersionFollowTheTestsChanges)
{
    m_server.setVersionText("2.0.0.1");
    m_server.setState("demo01", AccountState::Locked);
    // Name and password are given as raw GBK bytes, the same bytes that the percent-encoded
    // requests below decode to.
    m_server.addAccount(
        {"\xD5\xC5\xC8\xFD", "pw\xC3\xDC", "gbk.com", "g@b.k", "1", AccountState::Normal, {"a", "b", "c"}});

    EXPECT_EQ(body("/Ver.txt"), "2.0.0.1");
    EXPECT_EQ(body("/user_bd/1000.asp?action=UWork&SeoUser=demo01&SendCounter=0"), "1|1");
    // Values arrive as GBK bytes, percent-encoded, and are compared as bytes.
    EXPECT_EQ(body("/user_bd/1000.asp?action=Ulogin&SeoUser=%D5%C5%C8%FD&SeoPass=pw%C3%DC"), "3");
    EXPECT_EQ(body("/user_bd/1000.asp?action=UWork&SeoUser=%D5%C5%C8%FD&SendCounter=0"), "0|3");
}

// Three dots are the whole reply to a panel request without a valid session, and six dots the
// reply to a successful panel login.
TEST_F(DevServerTest, PanelPagesNeedTheSessionCookieOfThePanelLogin)
{
    const char* pages[] = {"/user_bd/Userkwd.asp?do=1", "/user_bd/MdUser.asp?do=2", "/user_bd/contact.asp?do=3"};
    for (const char* page : pages)
        EXPECT_EQ(body(page), "...") << page;
    // A well-formed cookie is not enough: its id must belong to a session the server has opened.
    for (const char* page : pages)
        EXPECT_EQ(body(page, "TorvaneSession=0123456789abcdef"), "...") << page;

    const auto refused = get("/user_bd/login.asp?action=Ulogin&SeoUser=demo01&SeoPass=wrong&cache=1");
    ASSERT_TRUE(refused);
    EXPECT_FALSE(refused->has_header("Set-Cookie"));
    // A refused login gets a page of its own, which must not equal the success text and must not
    // start a session.
    EXPECT_NE(refused->body.find("<meta charset=\"utf-8\">"), std::string::npos);
    EXPECT_NE(refused->body, "......");

    const auto signedIn = get("/user_bd/login.asp?action=Ulogin&SeoUser=demo01&SeoPass=demo01pass&cache=1");
    ASSERT_TRUE(signedIn);
    EXPECT_EQ(signedIn->body, "......");
    const std::string setCookie = signedIn->get_header_value("Set-Cookie");
    EXPECT_NE(setCookie.find("HttpOnly"), std::string::npos) << setCookie;
    const std::string cookie = setCookie.substr(0, setCookie.find(';'));
    // The id after the equals sign has at least 32 characters.
    EXPECT_GE(cookie.size(), std::string("TorvaneSession=").size() + 32) << cookie;
    // This second sign-in does not end the first session, as the requests below still use the
    // first cookie.
    EXPECT_NE(signIn(), cookie) << "every sign-in gets a session id of its own";

    // The session cookie must be found even when another cookie stands before it in the header.
    const std::string keywords = body(pages[0], "other=1; " + cookie);
    EXPECT_NE(keywords.find("<h1>关键词管理</h1>"), std::string::npos);
    EXPECT_NE(keywords.find("torvane"), std::string::npos);
    const std::string account = body(pages[1], cookie);
    for (const char* shown : {"demo01", "demo01@example.com", "10001", "demo01.com", "正常"})
        EXPECT_NE(account.find(shown), std::string::npos) << shown;
    EXPECT_EQ(account.find("demo01pass"), std::string::npos) << "the password is never shown";
    EXPECT_NE(body(pages[2], cookie).find("<h1>关于我们</h1>"), std::string::npos);

    // Ends sessions on the server's side; the client still sends the same cookie and is now turned
    // away on each page.
    m_server.expireSessions();
    for (const char* page : pages)
        EXPECT_EQ(body(page, cookie), "...") << page;
}

TEST_F(DevServerTest, KeywordPageAddsAndDeletesEscapedKeywords)
{
    const std::string cookie = signIn();
    // The keyword decodes to <b>&, characters that need different escaping in HTML text and in a
    // link.
    const std::string add = "/user_bd/Userkwd.asp?act=add&kw=%3Cb%3E%26";

    EXPECT_EQ(body(add), "...") << "no change without a session";
    // The refusal must also leave the data alone, so the keyword the account began with is still
    // its single one.
    EXPECT_EQ(m_server.account("demo01")->keywords.size(), 1u);

    const auto added = get(add, cookie);
    ASSERT_TRUE(added);
    // A change is answered with a redirect to the plain page, so reloading that page does not
    // repeat the change. The client does not follow redirects by default, which is why the 303 is
    // visible here.
    EXPECT_EQ(added->status, 303);
    EXPECT_EQ(added->get_header_value("Location"), "/user_bd/Userkwd.asp");
    EXPECT_EQ(m_server.account("demo01")->keywords, (std::vector<std::string>{"torvane", "<b>&"}));
    // The panel and the work poll use the same account data: the added keyword raises the count
    // from 1 to 2.
    EXPECT_EQ(body("/user_bd/1000.asp?action=UWork&SeoUser=demo01&SendCounter=0"), "0|2");
    // A browser form sends spaces as "+"; blanks around a keyword are dropped.
    get("/user_bd/Userkwd.asp?act=add&kw=+two+words+", cookie);
    get("/user_bd/Userkwd.asp?act=add&kw=+", cookie);
    get(add, cookie);
    // Of the three requests above one adds a keyword. "+two+words+" becomes "two words", the lone
    // "+" is blank and ignored, and the repeated <b>& is not stored twice.
    EXPECT_EQ(m_server.account("demo01")->keywords, (std::vector<std::string>{"torvane", "<b>&", "two words"}));

    const std::string page = body("/user_bd/Userkwd.asp?do=7", cookie);
    EXPECT_NE(page.find("<td>&lt;b&gt;&amp;</td>"), std::string::npos) << page;
    EXPECT_EQ(page.find("<b>&"), std::string::npos) << "user input reaches the page escaped";

    // Delete through the link the page offers.
    const std::string linkStart = "href=\"Userkwd.asp?act=del&amp;kw=%3Cb%3E%26\"";
    // Inside the attribute the separator is written as &amp; while the keyword is percent-encoded.
    // A browser turns &amp; back into &, which gives the target requested next.
    ASSERT_NE(page.find(linkStart), std::string::npos) << page;
    EXPECT_EQ(get("/user_bd/Userkwd.asp?act=del&kw=%3Cb%3E%26", cookie)->status, 303);
    EXPECT_EQ(m_server.account("demo01")->keywords, (std::vector<std::string>{"torvane", "two words"}));
}

// Each endpoint has a queue of its own, used in the order it was filled. The poll made first
// therefore gets its own script and leaves the two login scripts waiting; once a queue is empty
// the usual answers return.
TEST_F(DevServerTest, ScriptedAnswersReplaceTheNextAnswersOfTheirEndpoint)
{
    m_server.scriptNext(Endpoint::Login, Scripted::text("3\r\n"));
    m_server.scriptNext(Endpoint::Login, Scripted::text("oops", 500));
    m_server.scriptNext(Endpoint::WorkPoll, Scripted::bytes(301));
    m_server.scriptNext(Endpoint::KeywordPage, Scripted::text("......"));
    Scripted delayed = Scripted::text("1.0.1.120704\r\n");
    // Short enough for the normal client to wait for, so the delayed text still arrives.
    delayed.delay = 50ms;
    m_server.scriptNext(Endpoint::Version, delayed);

    const std::string login = "/user_bd/1000.asp?action=Ulogin&SeoUser=demo01&SeoPass=demo01pass";
    const std::string poll = "/user_bd/1000.asp?action=UWork&SeoUser=demo01&SendCounter=0";
    // Exactly 301 filler bytes, which checks that the requested length is kept.
    EXPECT_EQ(body(poll), std::string(301, 'x'));
    EXPECT_EQ(body(poll), "0|1");
    // The line end belongs to the scripted text and must arrive unchanged, unlike the plain "3" of
    // the usual answer.
    EXPECT_EQ(body(login), "3\r\n");
    const auto failed = get(login);
    ASSERT_TRUE(failed);
    EXPECT_EQ(failed->status, 500);
    EXPECT_EQ(failed->body, "oops");
    EXPECT_EQ(body(login), "3");
    EXPECT_EQ(body("/user_bd/Userkwd.asp?do=1"), "......");
    // Back to the reply for a missing session, as the script stood in for one answer only.
    EXPECT_EQ(body("/user_bd/Userkwd.asp?do=1"), "...");
    EXPECT_EQ(body("/Ver.txt"), "1.0.1.120704\r\n");
}

TEST_F(DevServerTest, DelayAndNoAnswerOutlastAClientThatGivesUp)
{
    Scripted slow = Scripted::text("late");
    slow.delay = 60s;
    m_server.scriptNext(Endpoint::Version, slow);
    m_server.scriptNext(Endpoint::Login, Scripted::noAnswer());

    httplib::Client impatient("127.0.0.1", m_server.port());
    // Seconds and microseconds: this client gives up reading after 0.2 s, long before the 60 s
    // delay.
    impatient.set_read_timeout(0, 200'000);
    const auto late = impatient.Get("/Ver.txt");
    EXPECT_FALSE(late) << "answered before the delay: " << late->body;
    const auto none = impatient.Get("/user_bd/1000.asp?action=Ulogin&SeoUser=demo01&SeoPass=demo01pass");
    EXPECT_FALSE(none) << "answered: " << none->body;
    // A request is logged even though it never got an answer.
    EXPECT_EQ(m_server.count(Endpoint::Login), 1u);

    // The held requests keep their workers; the service still answers others.
    EXPECT_EQ(body("/Ver.txt"), "1.0.1.120704");

    // Stopping lets go of the held requests rather than waiting them out.
    const auto before = std::chrono::steady_clock::now();
    m_server.stop();
    // The version request has most of its 60 s left, so a stop that waited for it would take
    // longer than 30 s.
    EXPECT_LT(std::chrono::steady_clock::now() - before, 30s);
}

TEST_F(DevServerTest, LogsEveryRequestWithItsDecodedQueryAndCookie)
{
    get("/user_bd/1000.asp?action=Ulogin&SeoUser=a%20b%26c%25d%D6%D0&SeoPass=p");
    get("/search/s?wd=bsbaiduiecomutf-8rsvsug9spt123&tj=-100", "k=v");
    get("/search/s?wd=x&tj=-100");
    get("/nowhere");

    const std::vector<LoggedRequest> log = m_server.requests();
    ASSERT_EQ(log.size(), 4u);
    EXPECT_EQ(log[0].endpoint, Endpoint::Login);
    EXPECT_EQ(log[0].path, "/user_bd/1000.asp");
    // The target is kept as it was sent, next to the decoded query.
    EXPECT_EQ(log[0].target, "/user_bd/1000.asp?action=Ulogin&SeoUser=a%20b%26c%25d%D6%D0&SeoPass=p");
    // The query is split into pairs before decoding, so the encoded & stays inside the user name.
    // %25d turns into the two characters %d and is not decoded again, and the GBK bytes are kept
    // as they are.
    EXPECT_EQ(
        log[0].query,
        (std::map<std::string, std::string>{{"action", "Ulogin"}, {"SeoUser", "a b&c%d\xD6\xD0"}, {"SeoPass", "p"}}));
    EXPECT_EQ(log[0].cookie, "");
    EXPECT_EQ(log[1].endpoint, Endpoint::Search);
    EXPECT_EQ(log[1].query.at("wd"), "bsbaiduiecomutf-8rsvsug9spt123");
    EXPECT_EQ(log[1].cookie, "k=v");
    // An unknown path is logged too, under the catch-all endpoint.
    EXPECT_EQ(log[3].endpoint, Endpoint::Other);
    // Counts both searches, the one with a cookie and the one without.
    EXPECT_EQ(m_server.count(Endpoint::Search), 2u);

    m_server.clearLog();
    EXPECT_TRUE(m_server.requests().empty());
    // The counts follow the log, so clearing it resets them as well.
    EXPECT_EQ(m_server.count(Endpoint::Search), 0u);
}

TEST_F(DevServerTest, SearchAndSitePagesAnswer)
{
    const auto search = get("/search/s?wd=%3Cscript%3E&tj=-100");
    ASSERT_TRUE(search);
    EXPECT_EQ(search->status, 200);
    // The search word must not come back as live markup in the page.
    EXPECT_EQ(search->body.find("<script>"), std::string::npos);
    const auto site = get("/site/");
    ASSERT_TRUE(site);
    EXPECT_EQ(site->status, 200);
    EXPECT_EQ(get("/nowhere")->status, 404);
}

// --- the executable ---

struct ProcessRun {
    // Stays at -1 when the command could not be started or did not exit normally, which no
    // expected exit code matches.
    int exitCode = -1;
    std::string output; // standard output and standard error
};

// The command line goes through the shell, which splits the arguments at blanks and, through the
// redirection at the end, joins standard error to the captured output.
ProcessRun runDevServer(const std::string& arguments)
{
    ProcessRun run;
    const std::string command = std::string(TORVANE_DEVSERVER_EXE) + " " + arguments + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return run;
    char buffer[4096];
    std::size_t read = 0;
    // Reads until the process closes its output, so this helper suits runs that end by themselves.
    // Reading first and calling pclose() afterwards keeps the child from blocking on a full pipe.
    while ((read = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        run.output.append(buffer, read);
    const int status = pclose(pipe);
    // pclose() returns a wait status, not the exit code, so the code has to be extracted.
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

TEST(DevServerExecutable, HelpExplainsOptionsAndDemoAccounts)
{
    const ProcessRun run = runDevServer("--help");
    EXPECT_EQ(run.exitCode, 0);
    for (const char* part : {"--port", "8470", "demo01 / demo01pass", "demo02", "demo03", "127.0.0.1"})
        EXPECT_NE(run.output.find(part), std::string::npos) << part << " missing from:\n" << run.output;
}

TEST(DevServerExecutable, BadOptionsExitWithCode2)
{
    // Covers an unknown option, a missing value, text instead of a number, values just below and
    // above the range 0 to 65535, an empty value and a bare argument.
    for (const char* arguments : {"--bogus", "--port", "--port abc", "--port -1", "--port 65536", "--port=", "8470"}) {
        const ProcessRun run = runDevServer(arguments);
        EXPECT_EQ(run.exitCode, 2) << arguments;
        // The message must name the program, so the exit code does not stand alone.
        EXPECT_NE(run.output.find("torvane-devserver: "), std::string::npos) << arguments << ": " << run.output;
    }
}

// The server runs until it is told to stop, so it is started by hand with fork and exec, which
// gives the process id needed for the signal.
TEST(DevServerExecutable, AnnouncesItsPortServesAndEndsOnSigterm)
{
    int out[2];
    ASSERT_EQ(pipe(out), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Standard output becomes the write end of the pipe; the two original descriptors are then
        // no longer needed in the child.
        dup2(out[1], STDOUT_FILENO);
        close(out[0]);
        close(out[1]);
        // Port 0 lets the system choose a free port, which the test then learns from the
        // announcement.
        execl(TORVANE_DEVSERVER_EXE, TORVANE_DEVSERVER_EXE, "--port", "0", static_cast<char*>(nullptr));
        // Reached only if execl fails. _exit leaves at once, without running the exit handlers and
        // buffer flushes copied from the test process.
        _exit(127);
    }
    // The parent must give up its copy of the write end, or the read below would never see the end
    // of the stream if the child died early.
    close(out[1]);
    std::string line;
    char c = 0;
    // Reads single bytes so that it can stop at the first line end while the server keeps running.
    // This also waits until the server has announced its port.
    while (read(out[0], &c, 1) == 1 && c != '\n')
        line += c;
    close(out[0]);

    const std::string prefix = "listening on http://127.0.0.1:";
    // The prefix is tested first, so back() is not called on an empty line.
    const bool announced = line.rfind(prefix, 0) == 0 && line.back() == '/';
    EXPECT_TRUE(announced) << line;
    if (announced) {
        // stoi stops at the closing slash, so "8470/" gives 8470.
        const int port = std::stoi(line.substr(prefix.size()));
        httplib::Client client("127.0.0.1", port);
        const auto version = client.Get("/Ver.txt");
        ASSERT_TRUE(version);
        EXPECT_EQ(version->body, "1.0.1.120704");
    }
    kill(child, SIGTERM);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // The process has to catch the signal and exit with 0; being killed by SIGTERM would make
    // WIFEXITED false.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
}

} // namespace
