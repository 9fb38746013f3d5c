// What the program's HttpFetch does, against small HTTP servers on
// 127.0.0.1, on every system the program is built for.
#include "platform/fetch/CurlFetch.h"

#include "service/Catalogue.h"
#include "service/Replies.h"
#include "tests/platform/fetch/LoopbackServer.h"
#include "tests/support/PeakMemory.h"
#include "tests/support/QStringPrinter.h"
#include "tests/support/RefusingPort.h"
#include "tests/support/VirtualClock.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <type_traits>

namespace {

using namespace std::chrono_literals;
using torvane::platform::CurlFetch;
using torvane::testing::LoopbackServer;
using torvane::testing::RefusingPort;
namespace service = torvane::service;

// Long enough that a test on loopback which passes has not run into it. A test that bounds its
// elapsed time at 10 s can therefore tell a prompt failure from a time-out.
constexpr auto ServiceTimeout = 60s;
// 10,485,760 bytes, 160 times the 64 KiB cap.
constexpr std::size_t TenMegabytes = 10 * 1024 * 1024;

// The body the server sends for "/reply?body=...": the raw bytes, percent-encoded.
QString replyPath(const QByteArray& body, int status = 200)
{
    // Encoding the body lets line ends, "&" and bytes above ASCII pass through the query: "3\r\n"
    // becomes "/reply?status=200&body=3%0D%0A". The status is put in before the body is appended,
    // so arg() never sees the body's percent signs as place markers.
    return QStringLiteral("/reply?status=%1&body=").arg(status) + QString::fromLatin1(body.toPercentEncoding());
}

// Uses the steady clock, so a change of the system's time during a test cannot alter the result.
double elapsedSeconds(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// Each test gets a fresh server with the routes below. Most misbehave in one particular way, and a
// test picks the behaviour by the path it fetches. The handlers run on the server's threads, not
// on the test's.
template <typename Fetch>
class FetchContractTest : public ::testing::Test {
protected:
    static constexpr std::size_t BodyCap = Fetch::BodyCap;

    void SetUp() override
    {
        auto& http = m_server.http();
        http.Get("/reply", [](const httplib::Request& req, httplib::Response& res) {
            // std::stoi throws on an empty text, so an address for this route must carry a status;
            // replyPath always writes one.
            res.status = std::stoi(req.get_param_value("status"));
            res.set_content(req.get_param_value("body"), "text/plain");
        });
        // n bytes of "x", made as they are sent.
        http.Get("/size", [](const httplib::Request& req, httplib::Response& res) {
            const auto n = std::stoull(req.get_param_value("n"));
            // The provider is called again with the length still to send until n bytes have gone:
            // for n = 65537 it writes 65536 bytes, then 1. Only the one 64 KiB chunk is held,
            // which matters because the server shares the process whose peak memory the
            // ten-megabyte test measures.
            res.set_content_provider(n, "text/plain", [](size_t, size_t length, httplib::DataSink& sink) {
                static const std::string chunk(64 * 1024, 'x');
                return sink.write(chunk.data(), std::min(length, chunk.size()));
            });
        });
        // Two redirects in a row, a 302 and then a 301, both with a Location that has only a path.
        http.Get("/hop", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/hop2"); });
        http.Get("/hop2", [](const httplib::Request&, httplib::Response& res) {
            res.set_redirect(replyPath("3").toStdString(), 301);
        });
        // n redirects before the reply "3".
        http.Get("/chain", [](const httplib::Request& req, httplib::Response& res) {
            const int n = std::stoi(req.get_param_value("n"));
            // "/chain?n=5" leads through n=4, 3, 2 and 1, and n=1 redirects to the reply, which
            // makes exactly five redirects.
            res.set_redirect(n > 1 ? "/chain?n=" + std::to_string(n - 1) : replyPath("3").toStdString());
        });
        // Has no end of its own; only the client's limit on redirects stops it.
        http.Get("/loop", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/loop"); });
        http.Get("/moved", [](const httplib::Request& req, httplib::Response& res) {
            // The target arrives with one layer of percent-encoding removed, so the caller has to
            // encode the whole target, its "&" included.
            res.set_redirect(req.get_param_value("to"), 302);
        });
        http.Get("/to-file",
                 [](const httplib::Request&, httplib::Response& res) { res.set_redirect("file:///etc/hostname"); });
        // Accepts the request and never answers.
        http.Get("/silent", [this](const httplib::Request&, httplib::Response& res) {
            waitForRelease();
            res.set_content("late", "text/plain");
        });
        // Promises 100 bytes, sends 10 and stalls.
        http.Get("/half", [this](const httplib::Request&, httplib::Response& res) {
            res.set_content_provider(100, "text/plain", [this](size_t offset, size_t, httplib::DataSink& sink) {
                // The first call has offset 0 and sends the ten bytes; the next has offset 10 and
                // holds the connection open, so the client sees neither more data nor a close.
                if (offset == 0)
                    return sink.write("0123456789", 10);
                waitForRelease();
                return false;
            });
        });
        // Promises 100 bytes with the given status, sends 10 and closes the connection.
        http.Get("/broken", [](const httplib::Request& req, httplib::Response& res) {
            res.status = std::stoi(req.get_param_value("status"));
            res.set_content_provider(100, "text/plain", [](size_t offset, size_t, httplib::DataSink& sink) {
                // The second call, at offset 10, returns false at once, which ends the response
                // with 90 of the promised bytes unsent.
                return offset == 0 && sink.write("0123456789", 10);
            });
        });
        // 200 bytes, one every 50 ms.
        http.Get("/trickle", [](const httplib::Request&, httplib::Response& res) {
            // Ignores the length it is offered and writes a single byte each time, so the whole
            // body takes about 200 x 50 ms = 10 s.
            res.set_content_provider(200, "text/plain", [](size_t, size_t, httplib::DataSink& sink) {
                std::this_thread::sleep_for(50ms);
                return sink.write("x", 1);
            });
        });
        // The login action, answering "3" only when the values arrived as GBK bytes.
        http.Get("/user_bd/1000.asp", [](const httplib::Request& req, httplib::Response& res) {
            // The user name holds a space, "&", "%" and "+", which all have a meaning of their own
            // in a query. An unescaped "&" would cut the value short and an unescaped "+" would
            // arrive as a space; either way the answer is "2".
            const bool intact = req.get_param_value("action") == "Ulogin"
                && req.get_param_value("SeoUser") == "\xD6\xD0 &%+" && req.get_param_value("SeoPass") == "p w";
            res.set_content(intact ? "3" : "2", "text/plain");
        });
        ASSERT_NO_FATAL_FAILURE(m_server.start());
    }

    // Wakes the handlers still waiting in waitForRelease() before the server is destroyed. The
    // server's destructor joins its thread, so without this a test that used "/silent" or "/half"
    // could hang there until the 60 s wait ran out.
    void TearDown() override
    {
        {
            // The flag changes under the mutex, so a handler that has just found it false cannot
            // miss the notification that follows.
            std::lock_guard lock(m_mutex);
            m_released = true;
        }
        m_release.notify_all();
    }

    void waitForRelease()
    {
        std::unique_lock lock(m_mutex);
        // Returns at once when the release has already happened. The 60 s only bound the wait
        // should TearDown never come.
        m_release.wait_for(lock, 60s, [this] { return m_released; });
    }

    QString url(const QString& path) const { return m_server.url(path); }

    std::mutex m_mutex;
    std::condition_variable m_release;
    bool m_released = false;
    // Declared last so that it is destroyed first: its handlers use the mutex, the condition and
    // the flag above, which must outlive the server's threads.
    LoopbackServer m_server;
};

using Fetches = ::testing::Types<CurlFetch>;

// Gives the typed suite a readable name, "FetchContractTest/Curl", in place of the type's index.
// The name does not depend on T, so a second type in Fetches would need one of its own here.
class FetchName {
public:
    template <typename T>
    static std::string GetName(int)
    {
        return "Curl";
    }
};

TYPED_TEST_SUITE(FetchContractTest, Fetches, FetchName);

TYPED_TEST(FetchContractTest, ReturnsTheBodyAsReceivedCharacterForCharacter)
{
    // All of these are ASCII, where GBK and Latin-1 agree, so fromLatin1 gives the expected text.
    // The line ends and spaces at the edges would show any trimming.
    const QByteArray bodies[] = {
        "3", "3\r\n", "\r\n", " 3 ", "0|x\n", "1.0.1.120704\r\n", "<html>\n\t<body/>\n</html>"};
    TypeParam fetch(ServiceTimeout);
    for (const QByteArray& body : bodies) {
        SCOPED_TRACE(body.toStdString());
        // The fixture is a base class that depends on the type parameter, so its members are found
        // only through this->.
        const QString reply = fetch.openUrl(this->url(replyPath(body)));
        EXPECT_EQ(reply, QString::fromLatin1(body));
        EXPECT_EQ(reply.size(), body.size());
    }
}

TYPED_TEST(FetchContractTest, DecodesTheBodyFromGbk)
{
    TypeParam fetch(ServiceTimeout);
    // Six bytes become four characters: "0" and "|" take one byte each, the two Chinese characters
    // two each.
    EXPECT_EQ(fetch.openUrl(this->url(replyPath("0|\xD5\xFD\xB3\xA3"))), QStringLiteral("0|正常"));
    EXPECT_EQ(fetch.openUrl(this->url(replyPath("\xD6\xD0\xCE\xC4"))), QStringLiteral("中文"));
}

// The caller gets the page's text and no sign of the status, so an error page looks like any other
// reply.
TYPED_TEST(FetchContractTest, ReturnsTheBodyOfAnErrorStatus)
{
    const struct {
        int status;
        QByteArray body;
    } cases[] = {{400, "bad request"},
                 {403, "forbidden"},
                 {404, "<html><body>Not Found</body></html>"},
                 {500, "1"},
                 {503, "proxy: service unavailable\r\n"}};
    TypeParam fetch(ServiceTimeout);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status);
        EXPECT_EQ(fetch.openUrl(this->url(replyPath(c.body, c.status))), QString::fromLatin1(c.body));
    }
}

TYPED_TEST(FetchContractTest, RefusedPortGivesTheEmptyTextWithoutWaitingForTheTimeout)
{
    RefusingPort refusing;
    ASSERT_GT(refusing.port(), 0) << "no port could be bound on 127.0.0.1";
    TypeParam fetch(ServiceTimeout);
    const auto start = std::chrono::steady_clock::now();
    // A null QString compares equal to an empty one, so this accepts either as the empty text.
    EXPECT_EQ(fetch.openUrl(QStringLiteral("http://127.0.0.1:%1/Ver.txt").arg(refusing.port())), QString());
    EXPECT_LT(elapsedSeconds(start), 10.0);
}

// The handler stays blocked until TearDown, so only the fetch's own 500 ms can end the first call.
// The second call then shows that the abandoned transfer does not spoil the object.
TYPED_TEST(FetchContractTest, ServerThatNeverAnswersGivesTheEmptyTextAfterTheObjectsTimeout)
{
    TypeParam fetch(500ms);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(fetch.openUrl(this->url(QStringLiteral("/silent"))), QString());
    EXPECT_LT(elapsedSeconds(start), 10.0);
    EXPECT_EQ(fetch.openUrl(this->url(replyPath("3"))), QStringLiteral("3")) << "the object is still usable";
}

TYPED_TEST(FetchContractTest, BodyBrokenOffBeforeItsEndGivesTheEmptyText)
{
    // "/half" ends by the time-out and "/broken" by the server's close. In both cases the ten
    // bytes that did arrive are dropped, under an error status too.
    for (const QString& path :
         {QStringLiteral("/half"), QStringLiteral("/broken?status=200"), QStringLiteral("/broken?status=404")}) {
        SCOPED_TRACE(path.toStdString());
        TypeParam fetch(500ms);
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(fetch.openUrl(this->url(path)), QString());
        EXPECT_LT(elapsedSeconds(start), 10.0);
    }
}

// The time-out bounds the whole transfer, not the time between bytes: a body
// that keeps trickling in for 10 s does not come back from a fetch of 500 ms.
TYPED_TEST(FetchContractTest, BodyThatTricklesInPastTheTimeoutGivesTheEmptyText)
{
    // The bytes come 50 ms apart, so a limit on idle time alone would never expire here; at 500 ms
    // about ten of the 200 have arrived.
    TypeParam fetch(500ms);
    EXPECT_EQ(fetch.openUrl(this->url(QStringLiteral("/trickle"))), QString());
    EXPECT_EQ(fetch.openUrl(this->url(replyPath("3"))), QStringLiteral("3")) << "the object is still usable";
}

TYPED_TEST(FetchContractTest, BodyIsCutAtTheCap)
{
    constexpr std::size_t cap = TypeParam::BodyCap;
    // Pins the cap itself, so changing it in the fetch stops this test from compiling. Reaching
    // the cap is no failure, unlike a body broken off: 65537 bytes sent give a text of 65536
    // characters.
    static_assert(cap == 64 * 1024);
    const struct {
        std::size_t sent;
        std::size_t expected;
    } cases[] = {{cap - 1, cap - 1}, {cap, cap}, {cap + 1, cap}, {4 * cap, cap}};
    TypeParam fetch(ServiceTimeout);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sent);
        const QString reply = fetch.openUrl(this->url(QStringLiteral("/size?n=%1").arg(c.sent)));
        EXPECT_EQ(reply, QString(qsizetype(c.expected), u'x'));
    }
}

TYPED_TEST(FetchContractTest, TenMegabyteBodyComesBackCutWithoutBeingHeldInMemory)
{
    TypeParam fetch(ServiceTimeout);
    // The first fetch loads the network library, whose own memory is not the body's.
    ASSERT_FALSE(fetch.openUrl(this->url(replyPath("warm"))).isEmpty());
    // The figure is a peak and never falls, so it is taken after the warm-up fetch and just before
    // the large one; the difference is what the large fetch added.
    const std::optional<long> before = torvane::testing::PeakResidentKb();
    const QString reply = fetch.openUrl(this->url(QStringLiteral("/size?n=%1").arg(TenMegabytes)));

    EXPECT_EQ(reply.size(), qsizetype(TypeParam::BodyCap));
    // The cut text must not pass for a work order: the poll's grammar turns it down.
    EXPECT_EQ(service::ClassifyWorkPollReply(reply), service::WorkPollReply::NetworkFailure);
    // Holding the whole body would take at least its 10 MB (where the system
    // gives the figure).
    if (before) {
        // 4 MB leaves room for buffers and the server's own work, yet lies well below the 10 MB
        // that a fully held body would add.
        EXPECT_LT(*torvane::testing::PeakResidentKb() - *before, 4 * 1024);
    }
}

// cancel() is called before the first fetch, between two fetches and twice in a row; none of these
// may affect the fetch that follows.
TYPED_TEST(FetchContractTest, CancelLeavesTheObjectUsable)
{
    TypeParam fetch(ServiceTimeout);
    fetch.cancel(); // nothing open yet
    EXPECT_EQ(fetch.openUrl(this->url(replyPath("1"))), QStringLiteral("1"));
    fetch.cancel();
    fetch.cancel();
    EXPECT_EQ(fetch.openUrl(this->url(replyPath("3"))), QStringLiteral("3"));
}

TYPED_TEST(FetchContractTest, FollowsRedirectsWithinBounds)
{
    // Five redirects are followed and a sixth is not. Past the limit, and for a redirect to a
    // file, the result is the empty text, not the body of the last redirect.
    const struct {
        QString path;
        QString reply;
    } cases[] = {
        {QStringLiteral("/hop"), QStringLiteral("3")}, {QStringLiteral("/chain?n=5"), QStringLiteral("3")},
        {QStringLiteral("/chain?n=6"), QString()},     {QStringLiteral("/loop"), QString()},
        {QStringLiteral("/to-file"), QString()},
    };
    TypeParam fetch(ServiceTimeout);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        EXPECT_EQ(fetch.openUrl(this->url(c.path)), c.reply);
    }
}

TYPED_TEST(FetchContractTest, AddressesThatCannotBeFetchedGiveTheEmptyText)
{
    TypeParam fetch(ServiceTimeout);
    // These cover an empty address, one without a host, one that is no URL and schemes other than
    // http. The data address carries its own reply, so a client that accepted it would return "3"
    // without any connection.
    for (const QString& address : {QStringLiteral(""), QStringLiteral("http://"), QStringLiteral("not a url"),
                                   QStringLiteral("file:///etc/hostname"), QStringLiteral("ftp://127.0.0.1/"),
                                   QStringLiteral("data:text/plain,3")}) {
        SCOPED_TRACE(address.toStdString());
        EXPECT_EQ(fetch.openUrl(address), QString());
    }
}

// The way a chooser gives: a proxy of the test's own, for a host only it knows.
class FixedRoute final : public torvane::platform::ProxyChooser {
public:
    explicit FixedRoute(QStringList route) : m_route(std::move(route)) {}
    // Ignores the address and gives the same list each time, in the order the proxies are to be
    // tried.
    torvane::platform::ProxyChoice choose(const QString&) override { return {m_route, {}}; }
    std::optional<torvane::platform::ProxyChoice> lastChoiceFor(const QString&) const override { return {}; }

private:
    QStringList m_route;
};

TYPED_TEST(FetchContractTest, GoesTheWayTheProxyChooserGives)
{
    LoopbackServer proxy;
    proxy.http().Get(R"(http://.*)", [](const httplib::Request& req, httplib::Response& res) {
        res.set_content("proxied " + req.target, "text/plain");
    });
    ASSERT_NO_FATAL_FAILURE(proxy.start());
    RefusingPort dead;

    // A proxy that cannot be reached gives way to the next.
    TypeParam fetch(ServiceTimeout,
                    std::make_shared<FixedRoute>(
                        QStringList{QStringLiteral("http://127.0.0.1:%1").arg(dead.port()), proxy.url({})}));
    // Names under .invalid never resolve, so this answer can only come through the proxy, with the
    // host name left for the proxy to deal with.
    EXPECT_EQ(fetch.openUrl(QStringLiteral("http://torvane-service.invalid/Ver.txt")),
              QStringLiteral("proxied http://torvane-service.invalid/Ver.txt"));
}

// A redirect is followed only within the address's own scheme, host and
// port: the login's password goes nowhere else.
TYPED_TEST(FetchContractTest, FollowsRedirectsOnlyWithinTheSameOrigin)
{
    LoopbackServer other;
    // Atomic because the server's threads count while the test's thread reads.
    std::atomic<int> otherRequests = 0;
    other.http().Get(R"(.*)", [&](const httplib::Request&, httplib::Response& res) {
        ++otherRequests;
        res.set_content("3", "text/plain");
    });
    ASSERT_NO_FATAL_FAILURE(other.start());
    const std::string login = "/user_bd/1000.asp?action=Ulogin&SeoUser=a&SeoPass=secret";
    // "Another host" is the test's own server under a different name. Were that redirect followed
    // there, the login route would answer "2", so the empty text shows that hosts are compared by
    // name.
    const struct {
        const char* name;
        std::string target;
        QString reply;
    } cases[] = {
        {"same origin", replyPath("3").toStdString(), QStringLiteral("3")},
        {"same origin, absolute", this->url(replyPath("3")).toStdString(), QStringLiteral("3")},
        {"another port", other.url(QString::fromStdString(login)).toStdString(), QString()},
        {"another host", "http://localhost:" + std::to_string(this->m_server.port()) + login, QString()},
        {"to https", "https://127.0.0.1:" + std::to_string(other.port()) + login, QString()},
    };
    TypeParam fetch(ServiceTimeout);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The target is encoded as a whole, so its own "&" and "=" stay part of "to" and do not
        // become parameters of "/moved".
        const QString moved = QStringLiteral("/moved?SeoPass=secret&to=")
            + QString::fromLatin1(QByteArray::fromStdString(c.target).toPercentEncoding());
        EXPECT_EQ(fetch.openUrl(this->url(moved)), c.reply);
    }
    // An empty reply alone would not prove that nothing was sent, so the requests that arrived are
    // counted over all the cases.
    EXPECT_EQ(otherRequests, 0) << "the password reached another listener";
}

// The reply grammars read what the fetch returns, byte for byte.
TYPED_TEST(FetchContractTest, ReplyGrammarsThroughTheFetch)
{
    TypeParam fetch(ServiceTimeout);
    // Sends a body through the server and the fetch, so the classifiers below read what the
    // program would really get and not a literal.
    auto reply = [&](const QByteArray& body, int status = 200) {
        return fetch.openUrl(this->url(replyPath(body, status)));
    };

    EXPECT_EQ(service::ClassifyLoginReply(reply("3")), service::LoginReply::SignedIn);
    // The grammar compares the whole text, so a line end is enough to turn "3" into a failure. The
    // fetch must therefore hand it on untrimmed.
    EXPECT_EQ(service::ClassifyLoginReply(reply("3\r\n")), service::LoginReply::NetworkFailure);
    // The body decides, not the status: "2" means wrong credentials even when it comes with a 500.
    EXPECT_EQ(service::ClassifyLoginReply(reply("2", 500)), service::LoginReply::WrongCredentials);
    EXPECT_EQ(service::ClassifyRegistrationReply(reply("3\n")), service::RegistrationReply::NoUsableAnswer);
    EXPECT_EQ(service::ClassifyVersionReply(reply(service::VersionTag.toLatin1())), service::VersionReply::Passes);
    EXPECT_EQ(service::ClassifyVersionReply(reply(service::VersionTag.toLatin1() + "\r\n")),
              service::VersionReply::Outdated);
    EXPECT_EQ(service::ClassifyLoginReply(reply("<html>Not Found</html>", 404)), service::LoginReply::NetworkFailure);

    // Lengths count characters: 300 ASCII bytes are a work order, 301 a
    // network failure, and 302 bytes holding two GBK characters are 300
    // characters, a work order.
    const QByteArray state = "1|";
    EXPECT_EQ(service::ClassifyWorkPollReply(reply(state + QByteArray(298, 'x'))), service::WorkPollReply::WorkOrder);
    EXPECT_EQ(service::ClassifyWorkPollReply(reply(state + QByteArray(299, 'x'))),
              service::WorkPollReply::NetworkFailure);
    const QByteArray threeHundredChars = state + QByteArray(296, 'x') + "\xD5\xFD\xB3\xA3";
    const QString decoded = reply(threeHundredChars);
    // Checked apart from the classification, so that a fault in decoding shows as a wrong length
    // and not just as a wrong kind of reply.
    EXPECT_EQ(decoded.size(), 300);
    EXPECT_EQ(service::ClassifyWorkPollReply(decoded), service::WorkPollReply::WorkOrder);
    EXPECT_EQ(service::WorkOrderStateField(decoded), QStringLiteral("1"));
}

TYPED_TEST(FetchContractTest, LoginRequestCarriesItsValuesAsGbkBytes)
{
    torvane::testing::VirtualClock clock;
    // The catalogue's first address is the test server's root, so the login request it builds
    // arrives at the "/user_bd/1000.asp" route.
    const service::Catalogue catalogue(this->url(QStringLiteral("/")), QStringLiteral("http://127.0.0.1:1/"), clock);
    TypeParam fetch(ServiceTimeout);
    // The Chinese character must arrive as the two bytes D6 D0; sent as UTF-8 it would be three
    // other bytes, and the route would answer "2" instead of "3".
    const QString reply = fetch.openUrl(catalogue.loginRequest(QStringLiteral("中 &%+"), QStringLiteral("p w")));
    EXPECT_EQ(service::ClassifyLoginReply(reply), service::LoginReply::SignedIn) << reply.toStdString();
}

} // namespace
