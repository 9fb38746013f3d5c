#include "logic/work/WorkCycle.h"

#include "service/Catalogue.h"
#include "service/ReplyTexts.h"
#include "service/Session.h"
#include "tests/support/VirtualClock.h"

#include "tests/support/QStringPrinter.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

namespace torvane::logic::work {
inline void PrintTo(const Rgb& c, std::ostream* os)
{
    *os << "RGB(" << c.red << ", " << c.green << ", " << c.blue << ")";
}
} // namespace torvane::logic::work

namespace {

using namespace torvane;
using logic::work::Rgb;
using logic::work::WorkCycle;
using torvane::testing::FakeEventPump;
using torvane::testing::FakeFetch;
using torvane::testing::FakeTimer;
using torvane::testing::VirtualClock;
namespace WorkText = logic::work::WorkText;
namespace ReplyText = service::ReplyText;

const QString DesignPBar = QStringLiteral("准备工作");

// The work page as the cycle sees it, in its design state.
class FakePage final : public logic::work::WorkPage {
public:
    void setPBarText(const QString& text) override { pbar = text; }
    void setProgressMaximum(int m) override { maximum = m; }
    int progressValue() const override { return value; }
    void setProgressValue(int v) override { value = v; }
    bool isProgressEnabled() const override { return progressEnabled; }
    void setProgressEnabled(bool enabled) override { progressEnabled = enabled; }
    void setZhuangtaiCaption(const QString& caption) override { zhuangtai = caption; }
    void setZhuangtaiColour(Rgb c) override { colour = c; }
    void setStartBtnEnabled(bool enabled) override { startEnabled = enabled; }
    void setStopBtnEnabled(bool enabled) override { stopEnabled = enabled; }

    QString pbar = DesignPBar;
    int maximum = 100;
    int value = 0;
    bool progressEnabled = false;
    QString zhuangtai = QStringLiteral("-");
    std::optional<Rgb> colour; // the system's window-text colour until set
    bool startEnabled = true;
    bool stopEnabled = false;
};

// The cycle on a virtual clock, with fake timers, fetches and event pump.
struct Rig {
    VirtualClock clock;
    std::unique_ptr<FakeTimer> workTimer = clock.makeTimer();
    std::unique_ptr<FakeTimer> proTimer = clock.makeTimer();
    std::unique_ptr<FakeTimer> tijiaoTimer = clock.makeTimer();
    FakeFetch workInets{clock};
    FakeFetch workInet{clock};
    FakeEventPump events{clock};
    FakePage page;
    service::Catalogue catalogue{QStringLiteral("http://127.0.0.1:9/"), QStringLiteral("http://127.0.0.1:9/search/"),
                                 clock};
    service::Session session{QStringLiteral("demo01"), QStringLiteral("demo01pass")};
    WorkCycle cycle{page, *workTimer, *proTimer, *tijiaoTimer, workInets, workInet, events, catalogue, session};

    std::int64_t now() const { return clock.elapsedMs(); }
    void advanceTo(std::int64_t ms) { clock.advance(ms - now()); }
    // Runs time up to and through the next work tick, which gets reply.
    void workTick(const QString& reply, std::int64_t durationMs = 0)
    {
        workInets.reply(reply, durationMs);
        advanceTo(*workTimer->due());
    }
    bool tijiaoArmed() const { return tijiaoTimer->isEnabled() && tijiaoTimer->interval() == 6000; }
};

// The state of a run, read from the timers' settings and the status line.
QString stateOf(const Rig& r)
{
    const int work = r.workTimer->interval();
    if (r.workTimer->isEnabled()) {
        if (work == 6000)
            return QStringLiteral("waiting");
        if (work == 5000)
            return QStringLiteral("backing off");
        if (work == 0 && r.tijiaoArmed())
            return QStringLiteral("completing");
        if (work == 0 && r.cycle.statusText() == WorkText::Reading)
            return QStringLiteral("polling");
        if (work == 0)
            return QStringLiteral("stalled");
        return QStringLiteral("?");
    }
    if (r.proTimer->interval() != 0)
        return QStringLiteral("?");
    if (r.page.pbar == WorkText::Success)
        return QStringLiteral("done");
    if (r.page.pbar == WorkText::Paused)
        return QStringLiteral("stopped");
    if (r.page.pbar == DesignPBar)
        return QStringLiteral("idle");
    return QStringLiteral("?");
}

// Ways into each state from a fresh rig.
void toWaiting(Rig& r)
{
    r.cycle.start();
    r.clock.advance(100);
}
void toBackingOff(Rig& r)
{
    toWaiting(r);
    r.workTick(QStringLiteral("2"));
    r.clock.advance(100);
}
void toStalled(Rig& r)
{
    toWaiting(r);
    r.workTick(QStringLiteral("1"));
    r.clock.advance(100);
}
void toCompleting(Rig& r)
{
    toWaiting(r);
    r.workTick(QStringLiteral("0|1"));
    r.clock.advance(100);
}
void toStopped(Rig& r)
{
    toWaiting(r);
    r.cycle.stop();
}
void toDone(Rig& r)
{
    toCompleting(r);
    r.advanceTo(*r.tijiaoTimer->due());
}

// --- the state table ------------------------------------------------------

struct TimerRow {
    bool enabled;
    int interval;
};

struct StateRow {
    const char* name;
    std::function<void(Rig&)> reach;
    TimerRow work;
    TimerRow pro;
    TimerRow tijiao;
    bool startEnabled;
    bool progressEnabled;
    std::optional<int> progressValue;
    std::function<QString(const Rig&)> pbar;
};

QString showsStatusText(const Rig& r)
{
    return r.cycle.statusText();
}

TEST(WorkCycleStates, EachStateHasTheTimerAndControlSettingsOfItsRow)
{
    const auto text = [](QString t) { return [t](const Rig&) { return t; }; };
    const std::vector<StateRow> rows = {
        {"idle", [](Rig&) {}, {false, 0}, {true, 0}, {false, 0}, true, false, 0, text(DesignPBar)},
        {"waiting", toWaiting, {true, 6000}, {true, 100}, {false, 0}, false, true, {}, showsStatusText},
        {"backing off", toBackingOff, {true, 5000}, {true, 100}, {false, 0}, false, true, {}, showsStatusText},
        {"stalled", toStalled, {true, 0}, {true, 100}, {false, 0}, false, true, {}, showsStatusText},
        {"completing", toCompleting, {true, 0}, {true, 100}, {true, 6000}, false, true, {}, text(WorkText::Submitting)},
        {"stopped", toStopped, {false, 6000}, {true, 0}, {false, 0}, true, false, 0, text(WorkText::Paused)},
        {"done", toDone, {false, 0}, {true, 0}, {true, 0}, true, false, 0, text(WorkText::Success)},
    };
    for (const StateRow& row : rows) {
        SCOPED_TRACE(row.name);
        Rig r;
        row.reach(r);
        EXPECT_EQ(stateOf(r), QString::fromLatin1(row.name));
        EXPECT_EQ(r.workTimer->isEnabled(), row.work.enabled);
        EXPECT_EQ(r.workTimer->interval(), row.work.interval);
        EXPECT_EQ(r.proTimer->isEnabled(), row.pro.enabled);
        EXPECT_EQ(r.proTimer->interval(), row.pro.interval);
        EXPECT_EQ(r.tijiaoTimer->isEnabled(), row.tijiao.enabled);
        EXPECT_EQ(r.tijiaoTimer->interval(), row.tijiao.interval);
        EXPECT_EQ(r.page.startEnabled, row.startEnabled);
        EXPECT_EQ(r.page.stopEnabled, !row.startEnabled);
        EXPECT_EQ(r.page.progressEnabled, row.progressEnabled);
        if (row.progressValue) {
            EXPECT_EQ(r.page.value, *row.progressValue);
        }
        EXPECT_EQ(r.page.pbar, row.pbar(r));
    }
}

TEST(WorkCycleStates, PollingIsTheWorkTickUnderWay)
{
    Rig r;
    toWaiting(r);
    QString during;
    bool startEnabled = true;
    r.workInets.setResponder([&](const QString&) {
        during = stateOf(r);
        startEnabled = r.page.startEnabled;
        return FakeFetch::Reply{QStringLiteral("2"), 0};
    });
    r.advanceTo(*r.workTimer->due());
    EXPECT_EQ(during, QStringLiteral("polling"));
    EXPECT_FALSE(startEnabled);
    EXPECT_FALSE(r.tijiaoArmed());
}

// --- the transition table -------------------------------------------------

struct Transition {
    const char* from;
    std::function<void(Rig&)> reach;
    const char* event;
    std::function<void(Rig&)> act;
    const char* to;
};

void reply(Rig& r, const char* text)
{
    r.workTick(QString::fromUtf8(text));
}

TEST(WorkCycleTransitions, EachEventLeadsToItsState)
{
    const auto idle = [](Rig&) {};
    const auto start = [](Rig& r) { r.cycle.start(); };
    const auto stop = [](Rig& r) { r.cycle.stop(); };
    const auto tijiaoTick = [](Rig& r) { r.advanceTo(*r.tijiaoTimer->due()); };
    const auto watchdog = [](Rig& r) {
        while (r.workTimer->interval() == 0)
            r.clock.advance(100);
    };
    const auto stopInTick = [](const char* text) {
        return [text](Rig& r) {
            r.events.queue([&r] { r.cycle.stop(); });
            reply(r, text);
        };
    };
    const auto stopWhileCompleting = [](Rig& r) {
        toCompleting(r);
        r.cycle.stop();
    };
    const auto startWhileCompleting = [](Rig& r) {
        toCompleting(r);
        r.cycle.stop();
        r.cycle.start();
    };

    const std::vector<Transition> table = {
        {"idle", idle, "Start", start, "waiting"},
        {"stopped", toStopped, "Start", start, "waiting"},
        {"done", toDone, "Start", start, "waiting"},
        {"waiting", toWaiting, "work tick, reply 0", [](Rig& r) { reply(r, "0"); }, "backing off"},
        {"waiting", toWaiting, "work tick, reply 2", [](Rig& r) { reply(r, "2"); }, "backing off"},
        {"backing off", toBackingOff, "work tick, reply 4", [](Rig& r) { reply(r, "4"); }, "backing off"},
        {"waiting", toWaiting, "work tick, reply 1", [](Rig& r) { reply(r, "1"); }, "stalled"},
        {"waiting", toWaiting, "work tick, empty reply", [](Rig& r) { reply(r, ""); }, "stalled"},
        {"backing off", toBackingOff, "work tick, 301 characters", [](Rig& r) { r.workTick(QString(301, u'7')); },
         "stalled"},
        {"waiting", toWaiting, "work tick, reply 0|x", [](Rig& r) { reply(r, "0|x"); }, "completing"},
        {"stalled", toStalled, "600th idle progress tick", watchdog, "waiting"},
        {"completing", toCompleting, "TijiaoTimer tick", tijiaoTick, "done"},
        {"waiting", toWaiting, "Stop", stop, "stopped"},
        {"backing off", toBackingOff, "Stop", stop, "stopped"},
        {"stalled", toStalled, "Stop", stop, "stopped"},
        {"completing", toCompleting, "Stop", stop, "stopped"},
        {"polling", toWaiting, "Stop at the event pump, reply 2", stopInTick("2"), "stopped"},
        {"polling", toWaiting, "Stop at the event pump, reply 0|x", stopInTick("0|x"), "stopped"},
        {"stopped, TijiaoTimer armed", stopWhileCompleting, "TijiaoTimer tick", tijiaoTick, "done"},
        {"waiting, TijiaoTimer armed", startWhileCompleting, "TijiaoTimer tick", tijiaoTick, "done"},
    };
    for (const Transition& t : table) {
        SCOPED_TRACE(std::string(t.from) + " --" + t.event + "--> " + t.to);
        Rig r;
        t.reach(r);
        t.act(r);
        EXPECT_EQ(stateOf(r), QString::fromLatin1(t.to));
    }
}

// --- the work tick's reply table ------------------------------------------

struct ReplyCase {
    QString reply;
    QString status; // StatusText after the tick
    int workInterval; // WorkTimer's interval after the tick
    bool completes; // search ping sent and TijiaoTimer armed
    QString zhuangtai; // "-": left as it was
    std::optional<Rgb> colour;
};

TEST(WorkCycleReplies, EachReplyGetsItsRow)
{
    const QString unchanged = QStringLiteral("-");
    const QString normal = WorkText::Normal;
    const QString locked = WorkText::Locked;
    const Rgb green{0, 192, 0};
    const Rgb red{255, 0, 0};
    const auto order = [](const char* text) {
        return ReplyCase{QString::fromUtf8(text), WorkText::Submitting, 0, true, QStringLiteral("-"), {}};
    };
    const auto withState = [](ReplyCase c, QString caption, Rgb colour) {
        c.zhuangtai = std::move(caption);
        c.colour = colour;
        return c;
    };

    const std::vector<ReplyCase> cases = {
        {QStringLiteral("0|") + QString(299, u'x'), ReplyText::NetworkFailure, 0, false, unchanged, {}},
        withState(order("0|"), normal, green),
        {QStringLiteral("0"), ReplyText::Illegal, 5000, false, unchanged, {}},
        {QStringLiteral("1"), ReplyText::ServerError, 0, false, unchanged, {}},
        {QStringLiteral("2"), WorkText::NoKeywords, 5000, false, unchanged, {}},
        {QStringLiteral("4"), WorkText::InvalidAccount, 5000, false, unchanged, {}},
        {QStringLiteral("3"), WorkText::Malformed, 0, false, unchanged, {}},
        {QStringLiteral("0 "), WorkText::Malformed, 0, false, unchanged, {}},
        {QStringLiteral("0\n"), WorkText::Malformed, 0, false, unchanged, {}},
        {QStringLiteral("2\r\n"), WorkText::Malformed, 0, false, unchanged, {}},
        {QString(), WorkText::Malformed, 0, false, unchanged, {}},
        {QStringLiteral("0|a|b"), WorkText::Malformed, 0, false, unchanged, {}},
        withState(order("0|x"), normal, green),
        withState(order("1|"), locked, red),
        order("2|x"),
        order("|"),
        order("7|whatever"),
        withState(order("0.4|x"), normal, green),
        withState(order("0.5|x"), normal, green),
        order("1.5|x"),
        withState(order(" 1 |x"), locked, red),
        order("x|y"),
        order("40000|y"),
        order("65536|y"),
        order("65537|y"),
        withState(order("-0.4|y"), normal, green),
        withState(order("1.4|y"), locked, red),
    };
    // A reply of exactly 300 characters is read by its content.
    ReplyCase longest = withState(order("1|"), locked, red);
    longest.reply += QString(298, u'x');
    ASSERT_EQ(longest.reply.size(), 300);

    std::vector<ReplyCase> all = cases;
    all.push_back(longest);
    for (const ReplyCase& c : all) {
        SCOPED_TRACE("reply \"" + c.reply.left(20).toStdString() + "\" (" + std::to_string(c.reply.size()) + ")");
        Rig r;
        toWaiting(r);
        r.workTick(c.reply);
        EXPECT_EQ(r.cycle.statusText(), c.status);
        EXPECT_TRUE(r.workTimer->isEnabled());
        EXPECT_EQ(r.workTimer->interval(), c.workInterval);
        EXPECT_EQ(r.workInet.urls().size(), c.completes ? 1 : 0);
        EXPECT_EQ(r.tijiaoArmed(), c.completes);
        EXPECT_EQ(r.page.zhuangtai, c.zhuangtai);
        EXPECT_EQ(r.page.colour, c.colour);
        // WorkInets is cancelled after a non-empty reply only.
        EXPECT_EQ(r.workInets.cancels(), c.reply.isEmpty() ? 0 : 1);
        EXPECT_EQ(r.workInet.cancels(), 0);
    }
}

TEST(WorkCycleReplies, PollsTheSignedInAccountAndPingsTheSearch)
{
    Rig r;
    toWaiting(r);
    r.workTick(QStringLiteral("0|x"));
    ASSERT_EQ(r.workInets.urls().size(), 1);
    EXPECT_EQ(r.workInets.urls()[0],
              QStringLiteral("http://127.0.0.1:9/user_bd/1000.asp?action=UWork&SeoUser=demo01&SendCounter=0"));
    ASSERT_EQ(r.workInet.urls().size(), 1);
    EXPECT_EQ(r.workInet.urls()[0], r.catalogue.searchPing());
}

TEST(WorkCycleReplies, EventsRunBetweenThePollAndItsCancel)
{
    Rig r;
    toWaiting(r);
    QStringList callsAtPump;
    r.events.queue([&] { callsAtPump = r.workInets.calls(); });
    r.workTick(QStringLiteral("2"));
    ASSERT_EQ(callsAtPump.size(), 1);
    EXPECT_TRUE(callsAtPump[0].startsWith(QStringLiteral("open ")));
    EXPECT_EQ(r.workInets.calls().size(), 2);
    EXPECT_EQ(r.workInets.calls()[1], QStringLiteral("cancel"));
}

// --- account-state readings -----------------------------------------------

TEST(AccountState, LabelKeepsItsStateThroughStopStartAndCompletion)
{
    Rig r;
    toWaiting(r);
    r.workTick(QStringLiteral("1|x"));
    r.advanceTo(*r.tijiaoTimer->due());
    r.cycle.start();
    r.cycle.stop();
    r.cycle.start();
    r.workTick(QStringLiteral("2|x")); // a state that leaves the label alone
    r.advanceTo(*r.tijiaoTimer->due());
    EXPECT_EQ(stateOf(r), QStringLiteral("done"));
    EXPECT_EQ(r.page.zhuangtai, WorkText::Locked);
    EXPECT_EQ(r.page.colour, (Rgb{255, 0, 0}));
}

// --- timing ----------------------------------------------------------------

// Records the virtual time at which each work poll starts.
struct PollClock {
    explicit PollClock(Rig& r, FakeFetch::Reply answer) : rig(r)
    {
        r.workInets.setResponder([this, answer](const QString&) {
            starts.push_back(rig.now());
            return answer;
        });
    }
    Rig& rig;
    std::vector<std::int64_t> starts;
};

TEST(WorkCycleTiming, FirstPollComesSixSecondsAfterStart)
{
    Rig r;
    r.clock.advance(1234);
    PollClock polls(r, {QStringLiteral("2"), 0});
    r.cycle.start();
    r.clock.advance(5999);
    EXPECT_TRUE(polls.starts.empty());
    EXPECT_EQ(r.page.pbar, WorkText::Preparing);
    r.clock.advance(1);
    ASSERT_EQ(polls.starts.size(), 1);
    EXPECT_EQ(polls.starts[0], 1234 + 6000);
}

TEST(WorkCycleTiming, RefusalsBackOffFiveSecondsAfterTheTickEnds)
{
    Rig r;
    PollClock polls(r, {QStringLiteral("2"), 1500});
    r.cycle.start();
    r.clock.advance(30000);
    // 6000 (+1500 fetch) +5000, and again.
    ASSERT_GE(polls.starts.size(), 4);
    EXPECT_EQ(polls.starts[0], 6000);
    EXPECT_EQ(polls.starts[1], 12500);
    EXPECT_EQ(polls.starts[2], 19000);
    EXPECT_EQ(polls.starts[3], 25500);
}

TEST(WorkCycleTiming, WatchdogRestartsAStallOnThe600thDeliveredIdleTick)
{
    Rig r;
    // No response: the fetch runs into its 60 s time-out; ticks that fell due
    // meanwhile come as one late tick when it returns at 66000.
    PollClock polls(r, {QString(), 60000});
    r.cycle.start();
    r.advanceTo(66000);
    EXPECT_EQ(r.cycle.statusText(), WorkText::Malformed);
    EXPECT_EQ(r.cycle.idleTicks(), 1);

    const std::int64_t watchdog = 66000 + 599 * 100;
    r.advanceTo(watchdog - 1);
    EXPECT_EQ(r.cycle.idleTicks(), 599);
    EXPECT_EQ(r.workTimer->interval(), 0);
    r.advanceTo(watchdog);
    EXPECT_EQ(r.cycle.idleTicks(), 600);
    EXPECT_EQ(r.workTimer->interval(), 6000);
    EXPECT_EQ(r.page.pbar, WorkText::Malformed); // the stall's message stays
    r.advanceTo(watchdog + 100);
    EXPECT_EQ(r.cycle.idleTicks(), 0);

    r.advanceTo(watchdog + 6000);
    ASSERT_EQ(polls.starts.size(), 2);
    EXPECT_EQ(polls.starts[1], watchdog + 6000);
}

TEST(WorkCycleTiming, IdleTicksNeverPassSixHundred)
{
    Rig r;
    PollClock polls(r, {QStringLiteral("1"), 0});
    r.cycle.start();
    int highest = 0;
    for (int step = 0; step < 3000; ++step) {
        r.clock.advance(100);
        highest = std::max<int>(highest, r.cycle.idleTicks());
        ASSERT_LE(r.cycle.idleTicks(), 600);
    }
    EXPECT_EQ(highest, 600);
    EXPECT_GE(polls.starts.size(), 4); // the watchdog kept the run going
}

TEST(WorkCycleTiming, CompletionComesSixSecondsAfterThePingReturned)
{
    Rig r;
    r.workInet.reply(QStringLiteral("<html>results</html>"), 2000);
    toWaiting(r);
    r.workTick(QStringLiteral("0|x")); // at 6000; the ping returns at 8000
    EXPECT_EQ(r.now(), 8000);
    r.advanceTo(13999);
    EXPECT_EQ(r.page.pbar, WorkText::Submitting);
    r.advanceTo(14000);
    EXPECT_EQ(r.page.pbar, WorkText::Success);
    EXPECT_EQ(stateOf(r), QStringLiteral("done"));
}

TEST(WorkCycleTiming, PingWithoutResponseStillCompletes)
{
    Rig r;
    r.workInet.reply(QString(), 30000);
    toWaiting(r);
    r.workTick(QStringLiteral("0|x"));
    r.advanceTo(6000 + 30000 + 6000);
    EXPECT_EQ(r.page.pbar, WorkText::Success);
}

// --- Stop and Start at awkward moments --------------------------------------

TEST(WorkCycleStop, StopInsideTheTickAfterARefusalEndsTheRun)
{
    Rig r;
    toWaiting(r);
    r.events.queue([&] { r.cycle.stop(); });
    r.workTick(QStringLiteral("2"));
    EXPECT_EQ(r.cycle.statusText(), WorkText::NoKeywords);
    EXPECT_FALSE(r.workTimer->isEnabled());
    EXPECT_EQ(r.workTimer->interval(), 5000); // set on a disabled timer: no tick
    r.clock.advance(120000);
    EXPECT_EQ(r.workInets.urls().size(), 1);
    EXPECT_EQ(r.page.pbar, WorkText::Paused);
    EXPECT_EQ(stateOf(r), QStringLiteral("stopped"));
}

TEST(WorkCycleStop, StopInsideTheTickAfterAWorkOrderStillPingsAndCompletes)
{
    Rig r;
    toWaiting(r);
    r.events.queue([&] { r.cycle.stop(); });
    r.workTick(QStringLiteral("0|x"));
    EXPECT_EQ(r.workInet.urls().size(), 1);
    EXPECT_TRUE(r.tijiaoArmed());
    EXPECT_EQ(r.page.zhuangtai, WorkText::Normal);
    r.advanceTo(6000 + 5999);
    EXPECT_EQ(r.page.pbar, WorkText::Paused);
    r.advanceTo(6000 + 6000);
    EXPECT_EQ(r.page.pbar, WorkText::Success);
    EXPECT_EQ(stateOf(r), QStringLiteral("done"));
}

TEST(WorkCycleStop, StopWhileCompletingStillShowsSuccessOnTime)
{
    Rig r;
    toWaiting(r);
    r.workTick(QStringLiteral("0|x")); // armed at 6000
    r.advanceTo(7000);
    r.cycle.stop();
    EXPECT_EQ(r.page.pbar, WorkText::Paused);
    r.advanceTo(11999);
    EXPECT_EQ(r.page.pbar, WorkText::Paused);
    r.advanceTo(12000);
    EXPECT_EQ(r.page.pbar, WorkText::Success);
    EXPECT_TRUE(r.page.startEnabled);
}

TEST(WorkCycleStop, StartWhileACompletionIsArmedEndsBeforeItsFirstPoll)
{
    Rig r;
    toWaiting(r);
    r.workTick(QStringLiteral("0|x")); // armed at 6000
    r.advanceTo(7000);
    r.cycle.stop();
    r.advanceTo(8000);
    r.cycle.start(); // its first poll would come at 14000
    r.advanceTo(12000);
    EXPECT_EQ(r.page.pbar, WorkText::Success);
    EXPECT_EQ(stateOf(r), QStringLiteral("done"));
    r.clock.advance(120000);
    EXPECT_EQ(r.workInets.urls().size(), 1);
}

TEST(WorkCycleStop, StartAfterDoneShowsPreparingWithinOneTick)
{
    Rig r;
    toDone(r);
    r.cycle.start();
    r.clock.advance(99);
    EXPECT_EQ(r.page.pbar, WorkText::Success);
    r.clock.advance(1);
    EXPECT_EQ(r.page.pbar, WorkText::Preparing);
}

// --- the progress sweep -----------------------------------------------------

TEST(WorkCycleProgress, SweepsZeroToHundredThenFallsBackToZero)
{
    Rig r;
    r.workInets.setResponder([](const QString&) { return FakeFetch::Reply{QStringLiteral("2"), 0}; });
    r.cycle.start();
    for (int tick = 1; tick <= 303; ++tick) {
        r.clock.advance(100);
        ASSERT_EQ(r.proTimer->ticks(), tick);
        ASSERT_EQ(r.page.value, tick % 101) << "after progress tick " << tick;
        ASSERT_EQ(r.page.maximum, 100);
    }
}

TEST(WorkCycleProgress, StopResetsTheBarAndHoldsIt)
{
    Rig r;
    toWaiting(r);
    r.clock.advance(2000);
    EXPECT_GT(r.page.value, 0);
    r.cycle.stop();
    EXPECT_EQ(r.page.value, 0);
    EXPECT_FALSE(r.page.progressEnabled);
    const int ticks = r.proTimer->ticks();
    r.clock.advance(10000);
    EXPECT_EQ(r.proTimer->ticks(), ticks);
}

// --- guarded steps ------------------------------------------------------------

TEST(WorkCycleGuards, AFailingStepIsSkippedAndTheNextRuns)
{
    struct Case {
        const char* name;
        std::function<void(Rig&)> arrange;
        QString reply;
        QString status;
        bool completes;
    };
    const auto throwing = [](Rig&, FakeFetch& fetch) {
        fetch.setResponder([](const QString&) -> FakeFetch::Reply { throw std::runtime_error("fetch failed"); });
    };
    const std::vector<Case> cases = {
        {"cancel fails", [](Rig& r) { r.workInets.setCancelThrows(true); }, QStringLiteral("2"), WorkText::NoKeywords,
         false},
        {"event pump fails", [](Rig& r) { r.events.queue([] { throw std::runtime_error("handler failed"); }); },
         QStringLiteral("0|x"), WorkText::Submitting, true},
        {"work poll fails", [&](Rig& r) { throwing(r, r.workInets); }, QString(), WorkText::Malformed, false},
        {"search ping fails", [&](Rig& r) { throwing(r, r.workInet); }, QStringLiteral("0|x"), WorkText::Submitting,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rig r;
        toWaiting(r);
        c.arrange(r);
        if (!c.reply.isNull())
            r.workInets.reply(c.reply);
        r.advanceTo(*r.workTimer->due());
        EXPECT_EQ(r.cycle.statusText(), c.status);
        EXPECT_EQ(r.tijiaoArmed(), c.completes);
    }
}

} // namespace
