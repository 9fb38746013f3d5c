/*
 * Moves virtual time by hand and checks which ticks and replies come out. The timer tests count
 * handler calls after advance() or consume(), which tells delivered time from busy time. The pump
 * and fetch tests check that both work on that same clock: one delivers its overdue ticks, the
 * other spends its time.
 */
#include "tests/support/VirtualClock.h"

#include <gtest/gtest.h>

using namespace torvane::testing;

TEST(VirtualClock, TicksOnlyWhileEnabledWithAnInterval)
{
    VirtualClock clock;
    auto t = clock.makeTimer();
    int ticks = 0;
    t->setOnTick([&] { ++ticks; });
    t->setInterval(100);
    clock.advance(1000);
    EXPECT_EQ(ticks, 0); // disabled
    t->setEnabled(true);
    clock.advance(1000);
    EXPECT_EQ(ticks, 10);
    t->setInterval(0);
    clock.advance(1000);
    EXPECT_EQ(ticks, 10);
    EXPECT_TRUE(t->isEnabled());
}

TEST(VirtualClock, SettingAnIntervalRestartsTheCountdown)
{
    VirtualClock clock;
    auto t = clock.makeTimer();
    int ticks = 0;
    t->setOnTick([&] { ++ticks; });
    t->setEnabled(true);
    t->setInterval(1000);
    clock.advance(900);
    t->setInterval(1000);
    // The second setInterval moves the due time from 1000 to 1900, so stopping at 1800 must stay
    // silent.
    clock.advance(900);
    EXPECT_EQ(ticks, 0);
    clock.advance(100);
    EXPECT_EQ(ticks, 1);
}

TEST(VirtualClock, BusyHandlerLeavesAtMostOneLateTickPerTimer)
{
    VirtualClock clock;
    auto busy = clock.makeTimer();
    auto fast = clock.makeTimer();
    int fastTicks = 0;
    busy->setOnTick([&] {
        // With interval 0 the busy timer cannot come due again, so it blocks only once.
        busy->setInterval(0);
        clock.consume(5000); // a blocking fetch
    });
    fast->setOnTick([&] { ++fastTicks; });
    busy->setEnabled(true);
    busy->setInterval(1000);
    fast->setEnabled(true);
    fast->setInterval(100);
    clock.advance(1000); // fast ticks 9 times, then busy blocks for 5 s at 1000
    EXPECT_EQ(clock.elapsedMs(), 6000);
    EXPECT_EQ(fastTicks, 10); // the tick due at 1000 comes once, late; the 49 missed are not made up
    // The countdown restarts at the late tick, at 6000, so the next one is due at 6100.
    clock.advance(99);
    EXPECT_EQ(fastTicks, 10);
    clock.advance(1);
    EXPECT_EQ(fastTicks, 11);
}

TEST(VirtualClock, EventPumpRunsQueuedActionsAndDueTicksOnce)
{
    VirtualClock clock;
    FakeEventPump pump(clock);
    auto t = clock.makeTimer();
    int ticks = 0;
    bool clicked = false;
    t->setOnTick([&] { ++ticks; });
    t->setEnabled(true);
    t->setInterval(100);
    // Ten intervals pass here undelivered, yet the pump hands out one tick.
    clock.consume(1000);
    pump.queue([&] { clicked = true; });
    pump.processPendingEvents();
    EXPECT_TRUE(clicked);
    EXPECT_EQ(ticks, 1);
}

TEST(FakeFetch, AnswersFromTheScriptAndConsumesTime)
{
    VirtualClock clock;
    FakeFetch fetch(clock);
    fetch.reply("3", 250);
    EXPECT_EQ(fetch.openUrl("http://127.0.0.1/a"), "3");
    EXPECT_EQ(clock.elapsedMs(), 250);
    // The script is used up and no responder is set, so the default empty answer comes back.
    EXPECT_EQ(fetch.openUrl("http://127.0.0.1/b"), "");
    fetch.cancel();
    EXPECT_EQ(fetch.calls(), QStringList({"open http://127.0.0.1/a", "open http://127.0.0.1/b", "cancel"}));
}
