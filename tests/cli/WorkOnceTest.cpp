// The run without windows on the virtual clock: the login window's and the
// work cycle's logic behind console views, from the first request to the
// outcome and the status lines printed on the way.
#include "cli/WorkOnce.h"

#include "service/Catalogue.h"
#include "tests/support/QStringPrinter.h"
#include "tests/support/VirtualClock.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <chrono>
#include <memory>
#include <vector>

namespace torvane::cli {
inline void PrintTo(WorkOnceOutcome outcome, std::ostream* os)
{
    static const char* const names[] = {"Success",           "NoAccount",     "VersionFailed",
                                        "VersionUnanswered", "LoginRefused",  "LoginUnanswered",
                                        "TimedOut",          "AccountLocked", "NoKeywords"};
    *os << names[static_cast<int>(outcome)];
}
} // namespace torvane::cli

namespace {

using namespace torvane;
using namespace std::chrono_literals;
using cli::WorkOnceOutcome;
using torvane::testing::FakeEventPump;
using torvane::testing::FakeFetch;
using torvane::testing::FakeTimer;
using torvane::testing::VirtualClock;

const QString Checking = QStringLiteral("检查新版本，稍等！");
const QString SignedIn = QStringLiteral("登录成功，载入工作窗口..");
const QString Preparing = QStringLiteral("准备中，6秒后开始工作！");
const QString Reading = QStringLiteral("正在读取数据...");
const QString Submitting = QStringLiteral("正在提交数据...");
const QString NoKeywords = QStringLiteral("您还没有添加关键词...");
const QString Illegal = QStringLiteral("请不要非法操作！");
const QString Malformed = QStringLiteral("服务器错误2,重试...");
const QString Success = QStringLiteral(
    "成功！ \u3000\u3000\u3000\u3000（一天提交一次就可以了）效果不满意可申请全额退款！");

// The run on a virtual clock that starts at 2026-12-16 10:00:00, with the
// service answering through fake fetches.
struct Rig {
    // The ten minute default lies far beyond the longest run that is meant to succeed, so a test
    // about the time limit passes a shorter one.
    explicit Rig(std::chrono::milliseconds limit = 10min) : run(seams(), catalogue, status, account(), limit, done())
    {
        // Any address other than the version request counts as the login. Each answer takes 100
        // ms, which puts the end of a normal login at 200 ms.
        userInet.setResponder([this](const QString& url) -> FakeFetch::Reply {
            if (url == catalogue.versionRequest())
                return {versionReply, 100};
            return {loginReply, 100};
        });
        workInets.setResponder([this](const QString&) -> FakeFetch::Reply {
            // Noted when the request goes out, not when its answer arrives 200 ms later.
            pollTimes.push_back(clock.elapsedMs());
            // Replies are used up from the front until one is left, and that one stays for the
            // polls that follow. With {"", "1|9"} the first poll gets the empty text and later
            // ones get "1|9". An emptied list would answer with a null string.
            const QString reply = pollReplies.size() > 1 ? pollReplies.takeFirst() : pollReplies.value(0);
            return {reply, 200};
        });
    }

    // Hands out references to the Rig's own fakes, so they have to exist before this is called and
    // outlive the run.
    cli::WorkOnceSeams seams()
    {
        return {*timer1, userInet, *workTimer, *proTimer, *tijiaoTimer, workInets, workInet, *timeLimit, events};
    }
    // Reads the remembered account at the moment of the call, so a test can still replace it
    // between building the Rig and begin(). The counter shows how often the run asked.
    std::function<settings::RememberedAccount()> account()
    {
        return [this] {
            ++accountReads;
            return remembered;
        };
    }
    // Collects outcomes in a list instead of keeping the last one, so that a run which ended twice
    // would be noticed.
    std::function<void(WorkOnceOutcome)> done()
    {
        return [this](WorkOnceOutcome outcome) {
            outcomes.push_back(outcome);
            endedAt = clock.elapsedMs();
        };
    }

    // The printed lines without their line ends.
    QStringList lines() const
    {
        // Splitting text that ends in a line feed leaves an empty last element, which is dropped.
        // Empty output also splits into one empty element and so gives an empty list.
        QStringList l = QString::fromUtf8(out).split(u'\n');
        if (!l.isEmpty() && l.back().isEmpty())
            l.removeLast();
        return l;
    }

    VirtualClock clock;
    std::unique_ptr<FakeTimer> timer1 = clock.makeTimer();
    std::unique_ptr<FakeTimer> workTimer = clock.makeTimer();
    std::unique_ptr<FakeTimer> proTimer = clock.makeTimer();
    std::unique_ptr<FakeTimer> tijiaoTimer = clock.makeTimer();
    std::unique_ptr<FakeTimer> timeLimit = clock.makeTimer();
    FakeFetch userInet{clock};
    FakeFetch workInets{clock};
    FakeFetch workInet{clock};
    FakeEventPump events{clock};
    service::Catalogue catalogue{QStringLiteral("http://127.0.0.1:9/"), QStringLiteral("http://127.0.0.1:9/search/"),
                                 clock};
    QByteArray out;
    // The sink appends to the byte array, so the tests see the same bytes that a console would
    // get. The time in front of each line comes from the virtual clock.
    cli::ConsoleStatus status{[this](const QByteArray& bytes) { out += bytes; }, clock, false};

    // The blanks around the name are there on purpose: the requests must carry "demo01" without
    // them.
    settings::RememberedAccount remembered{QStringLiteral(" demo01 "), QStringLiteral("demo01pass"), 1};
    QString versionReply = service::VersionTag;
    QString loginReply = QStringLiteral("3");
    // In a poll reply the part before the bar selects the state line: 0 prints the normal state
    // and 1 the locked one.
    QStringList pollReplies{QStringLiteral("0|5")}; // the last one answers every further poll
    std::vector<std::int64_t> pollTimes;
    int accountReads = 0;
    std::vector<WorkOnceOutcome> outcomes;
    std::int64_t endedAt = -1;

    // Must stay the last member. Members are built in the order of declaration, and the run takes
    // references to the timers, fetches, catalogue and status above; it is also destroyed before
    // them.
    cli::WorkOnce run;
};

// A status line as printed: the local date and time, two spaces, the text.
QString at(const char* time, const QString& text)
{
    return QStringLiteral("2026-12-16 ") + QLatin1String(time) + QStringLiteral("  ") + text;
}

// Cuts off a prefix of fixed width, 21 characters, so it works for a line of any time of day.
QString textOf(const QString& line)
{
    return line.mid(QStringLiteral("2026-12-16 10:00:00  ").size());
}

TEST(WorkOnceTest, SignsInRunsWorkAndEndsWithTheSuccessText)
{
    Rig r;
    r.run.begin();
    ASSERT_TRUE(r.outcomes.empty()) << "the run ended at the login";
    r.clock.advance(30'000);

    // The clock moved well past the expected end, so a second outcome would be in the list too.
    ASSERT_EQ(r.outcomes, std::vector{WorkOnceOutcome::Success});
    // Login 0.2 s, 6 s preparation, the poll 0.2 s, 6 s to the completion.
    EXPECT_EQ(r.endedAt, 12'400);
    EXPECT_EQ(r.lines(),
              (QStringList{
                  at("10:00:00", Checking),
                  at("10:00:00", SignedIn),
                  at("10:00:00", Preparing),
                  at("10:00:06", Reading),
                  at("10:00:06", QStringLiteral("状态：正常")),
                  at("10:00:06", Submitting),
                  at("10:00:12", Success),
              }));
    EXPECT_EQ(r.accountReads, 1);
    // The same requests as the windows send, the account trimmed.
    EXPECT_EQ(r.userInet.urls(),
              (QStringList{r.catalogue.versionRequest(),
                           r.catalogue.loginRequest(QStringLiteral("demo01"), QStringLiteral("demo01pass"))}));
    EXPECT_EQ(r.workInets.urls(), QStringList{r.catalogue.workPoll(QStringLiteral("demo01"))});
    ASSERT_EQ(r.workInet.urls().size(), 1);
    EXPECT_TRUE(r.workInet.urls()[0].startsWith(r.catalogue.searchRoot() + QStringLiteral("s?wd=")));
    EXPECT_EQ(r.timeLimit->interval(), 0) << "the time limit still runs after the outcome";
}

TEST(WorkOnceTest, RefusalsBackOffUntilTheTimeLimitEndsTheRun)
{
    Rig r(60s);
    r.pollReplies = {QStringLiteral("0")};
    r.run.begin();
    // The limit counts from the start, the login's 0.2 s included.
    r.clock.advance(59'999 - r.clock.elapsedMs());
    EXPECT_TRUE(r.outcomes.empty());
    r.clock.advance(1);
    ASSERT_EQ(r.outcomes, std::vector{WorkOnceOutcome::TimedOut});
    EXPECT_EQ(r.endedAt, 60'000);

    // A poll 6 s after the start, then one 5 s after each refusal's tick.
    std::vector<std::int64_t> expected;
    for (std::int64_t t = 6'200; t < 60'000; t += 5'200)
        expected.push_back(t);
    EXPECT_EQ(r.pollTimes, expected);
    EXPECT_EQ(r.status.last(), Illegal);
    EXPECT_EQ(textOf(r.lines().back()), Illegal);
    EXPECT_TRUE(r.workInet.urls().isEmpty()) << "a search ping without a work order";

    // Nothing more is printed and nothing more ends.
    const QByteArray printed = r.out;
    r.clock.advance(20'000);
    EXPECT_EQ(r.out, printed);
    EXPECT_EQ(r.outcomes.size(), 1u);
}

TEST(WorkOnceTest, AnAccountWithoutKeywordsEndsTheRunAtItsFirstPoll)
{
    Rig r;
    r.pollReplies = {QStringLiteral("2")};
    r.run.begin();
    r.clock.advance(60'000);

    ASSERT_EQ(r.outcomes, std::vector{WorkOnceOutcome::NoKeywords});
    // The poll at 6.2 s answers at 6.4 s; the next progress tick shows it.
    EXPECT_EQ(r.endedAt, 6'500);
    EXPECT_EQ(r.pollTimes.front(), 6'200);
    EXPECT_EQ(r.outcomes.size(), 1u) << "the run ended twice";
    EXPECT_EQ(textOf(r.lines().back()), NoKeywords);
    EXPECT_TRUE(r.workInet.urls().isEmpty());
    EXPECT_EQ(r.timeLimit->interval(), 0);
    EXPECT_EQ(cli::ExitCodeOf(r.outcomes[0]), cli::ExitCode::NoKeywords);
}

TEST(WorkOnceTest, TheAccountsLastStateDecidesBetweenSuccessAndLocked)
{
    struct Case {
        const char* name;
        QStringList pollReplies;
        WorkOnceOutcome outcome;
    };
    const Case cases[] = {
        {"normal", {QStringLiteral("0|5")}, WorkOnceOutcome::Success},
        {"locked", {QStringLiteral("1|5")}, WorkOnceOutcome::AccountLocked},
        // A state that is neither leaves the caption as it was: none yet.
        {"neither", {QStringLiteral("7|5")}, WorkOnceOutcome::Success},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rig r;
        r.pollReplies = c.pollReplies;
        r.run.begin();
        r.clock.advance(30'000);
        ASSERT_EQ(r.outcomes, std::vector{c.outcome});
        // Either way the run did its work: the search and the success text.
        EXPECT_EQ(r.workInet.urls().size(), 1);
        EXPECT_EQ(textOf(r.lines().back()), Success);
    }
    EXPECT_EQ(cli::ExitCodeOf(WorkOnceOutcome::AccountLocked), cli::ExitCode::AccountLocked);
}

TEST(WorkOnceTest, AStalledPollIsRestartedByTheWatchdogAndTheRunSucceeds)
{
    Rig r;
    r.pollReplies = {QString(), QStringLiteral("0|9")};
    r.run.begin();
    r.clock.advance(120'000);

    ASSERT_EQ(r.outcomes, std::vector{WorkOnceOutcome::Success});
    // The stalled poll runs from 6.2 s to 6.4 s; the progress tick that fell
    // due meanwhile comes late at 6.4 s and is the first of 600 idle ticks, the
    // last at 66.3 s; the next poll comes 6 s after it.
    EXPECT_EQ(r.pollTimes, (std::vector<std::int64_t>{6'200, 72'300}));
    const QStringList lines = r.lines();
    ASSERT_GE(lines.size(), 4);
    EXPECT_TRUE(lines.contains(at("10:00:06", Malformed))) << lines.join(u'\n').toStdString();
    EXPECT_EQ(textOf(lines[lines.size() - 3]), QStringLiteral("状态：正常"));
    EXPECT_EQ(textOf(lines.back()), Success);
}

TEST(WorkOnceTest, AnOutdatedClientEndsAtTheVersionCheckWithTheReleaseItNames)
{
    Rig r;
    r.versionReply = QStringLiteral("1.0.2.130101");
    // Differs from the version tag the client compares with. The reply text itself reappears at
    // the end of the printed message.
    r.run.begin();

    ASSERT_EQ(r.outcomes, std::vector{WorkOnceOutcome::VersionFailed});
    EXPECT_EQ(r.lines(),
              (QStringList{at("10:00:00", Checking),
                           at("10:00:00", QStringLiteral("版本过期，请下载最新版：Torvane1.0.2.130101"))}));
    // The single request shows that the login is not tried after a failed version check.
    EXPECT_EQ(r.userInet.urls(), QStringList{r.catalogue.versionRequest()});
    EXPECT_TRUE(r.workInets.urls().isEmpty());
    EXPECT_EQ(cli::ExitCodeOf(r.outcomes[0]), cli::ExitCode::VersionFailed);
}

TEST(WorkOnceTest, AVersionRequestWithoutAnyReplyIsAServiceOutOfReach)
{
    Rig r;
    r.versionReply = QString();
    r.userInet.setReport({0, platform::FetchFailure::UnknownHost, QStringLiteral("curl error 6"), QString()});
    r.run.begin();

    ASSERT_EQ(r.outcomes, std::vector{WorkOnceOutcome::VersionUnanswered});
    EXPECT_EQ(cli::ExitCodeOf(r.outcomes[0]), cli::ExitCode::VersionFailed);
    EXPECT_EQ(r.run.lastSignInFetch().failureKind, platform::FetchFailure::UnknownHost);
    EXPECT_EQ(cli::UnreachableText(r.run.lastSignInFetch()),
              QStringLiteral("无法连接服务：找不到服务器（域名解析失败）"));
}

TEST(WorkOnceTest, EveryOtherEndOfTheLoginHasItsOutcomeAndItsStatus)
{
    // One row gives the inputs of a login and what has to come out. The request count is 0 when an
    // input is missing, 1 when the version check fails and 2 once the login itself was sent.
    struct Case {
        const char* name;
        QString account;
        QString password;
        QString versionReply;
        QString loginReply;
        WorkOnceOutcome outcome;
        int requests;
        QString lastStatus;
    };
    const QString tag = service::VersionTag;
    const std::vector<Case> cases = {
        {"no account", QString(), QStringLiteral("pw"), tag, QStringLiteral("3"), WorkOnceOutcome::NoAccount, 0,
         QStringLiteral("请输入帐号！")},
        {"no password", QStringLiteral("demo01"), QString(), tag, QStringLiteral("3"), WorkOnceOutcome::NoAccount, 0,
         QStringLiteral("请输入密码！")},
        {"no version", QStringLiteral("demo01"), QStringLiteral("pw"), QString(), QStringLiteral("3"),
         WorkOnceOutcome::VersionFailed, 1, QStringLiteral("获取版本信息错误,请重试！")},
        {"wrong password", QStringLiteral("demo01"), QStringLiteral("pw"), tag, QStringLiteral("2"),
         WorkOnceOutcome::LoginRefused, 2, QStringLiteral("帐号信息错误！")},
        {"illegal", QStringLiteral("demo01"), QStringLiteral("pw"), tag, QStringLiteral("0"),
         WorkOnceOutcome::LoginRefused, 2, QStringLiteral("请不要非法操作！")},
        {"server error", QStringLiteral("demo01"), QStringLiteral("pw"), tag, QStringLiteral("1"),
         WorkOnceOutcome::LoginRefused, 2, QStringLiteral("服务器错误,重试...")},
        {"error page", QStringLiteral("demo01"), QStringLiteral("pw"), tag, QStringLiteral("<html>"),
         WorkOnceOutcome::LoginRefused, 2, QStringLiteral("网络中断或服务器超时！")},
        // The window's status line stays as it was; the outcome says what happened.
        {"no answer", QStringLiteral("demo01"), QStringLiteral("pw"), tag, QString(), WorkOnceOutcome::LoginUnanswered,
         2, Checking},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new Rig for each row, since outcomes, URLs and the clock would otherwise carry over
        // from the row before.
        Rig r;
        r.remembered = {c.account, c.password, 1};
        r.versionReply = c.versionReply;
        r.loginReply = c.loginReply;
        r.run.begin();
        // Checked without advancing the clock: these ends are reached inside begin(). A mismatch
        // leaves the test, so later rows are not run.
        ASSERT_EQ(r.outcomes, std::vector{c.outcome});
        EXPECT_EQ(r.userInet.urls().size(), c.requests);
        EXPECT_EQ(r.status.last(), c.lastStatus);
        EXPECT_TRUE(r.workInets.urls().isEmpty());
        // An interval of 0 means that no time limit is left running after a failed login.
        EXPECT_EQ(r.timeLimit->interval(), 0);
    }
}

} // namespace
