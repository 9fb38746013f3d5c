// The timer rules the windows rely on (platform/Timer.h), checked against
// both timers: QtTimer, which the program runs on, and the tests' FakeTimer,
// which every test of the windows' logic runs on. A rule that only one of
// them keeps would make those tests prove nothing.
//
// QtTimer runs in real time here; every case leaves hundreds of ms between
// what must and what must not have happened, so a loaded machine cannot
// make it fail.
#include "platform/qtcore/QtTimer.h"
#include "tests/support/VirtualClock.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>

#include <chrono>
#include <memory>
#include <thread>
#include <utility>

namespace {

using namespace torvane;

// Where a timer lives: how time passes for it.
class TimerWorld {
public:
    virtual ~TimerWorld() = default;
    virtual std::unique_ptr<platform::Timer> makeTimer() = 0;
    // Time passes with the event loop running: due ticks are delivered.
    virtual void advance(int ms) = 0;
    // Time passes while the thread is busy in a handler: nothing is delivered.
    virtual void busy(int ms) = 0;
};

class QtWorld final : public TimerWorld {
public:
    std::unique_ptr<platform::Timer> makeTimer() override { return std::make_unique<platform::QtTimer>(); }
    void advance(int ms) override
    {
        QDeadlineTimer deadline(ms, Qt::PreciseTimer);
        while (!deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, int(deadline.remainingTime()));
    }
    void busy(int ms) override { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }
};

class FakeWorld final : public TimerWorld {
public:
    std::unique_ptr<platform::Timer> makeTimer() override { return m_clock.makeTimer(); }
    void advance(int ms) override { m_clock.advance(ms); }
    void busy(int ms) override { m_clock.consume(ms); }

private:
    torvane::testing::VirtualClock m_clock;
};

template <typename World>
class TimerContract : public ::testing::Test {
protected:
    World world;
    std::unique_ptr<platform::Timer> timer = world.makeTimer();
    int ticks = 0;

    void SetUp() override
    {
        timer->setOnTick([this] { ++ticks; });
    }
};

using Worlds = ::testing::Types<QtWorld, FakeWorld>;
TYPED_TEST_SUITE(TimerContract, Worlds);

TYPED_TEST(TimerContract, KeepsItsSettingsAsSet)
{
    platform::Timer& t = *this->timer;
    EXPECT_FALSE(t.isEnabled());
    EXPECT_EQ(t.interval(), 0);
    t.setInterval(6000);
    EXPECT_EQ(t.interval(), 6000);
    t.setEnabled(true);
    t.setInterval(0); // stops the ticks, keeps the flag
    EXPECT_TRUE(t.isEnabled());
    EXPECT_EQ(t.interval(), 0);
    t.setEnabled(false);
    EXPECT_FALSE(t.isEnabled());
}

TYPED_TEST(TimerContract, TicksOnlyWhileEnabledWithAnInterval)
{
    platform::Timer& t = *this->timer;
    t.setInterval(100); // not enabled
    this->world.advance(500);
    EXPECT_EQ(this->ticks, 0);

    t.setInterval(0);
    t.setEnabled(true); // enabled, interval 0
    this->world.advance(500);
    EXPECT_EQ(this->ticks, 0);

    t.setInterval(1000);
    this->world.advance(300);
    EXPECT_EQ(this->ticks, 0) << "ticked before its interval";
    this->world.advance(1200);
    EXPECT_GE(this->ticks, 1);
}

TYPED_TEST(TimerContract, SettingAnIntervalOrEnablingStartsAFreshPeriod)
{
    platform::Timer& t = *this->timer;
    t.setEnabled(true);
    t.setInterval(1000);
    this->world.advance(600);
    t.setInterval(1000); // re-armed: the next tick is a whole interval away
    this->world.advance(600);
    EXPECT_EQ(this->ticks, 0);

    t.setEnabled(false);
    t.setEnabled(true); // enabled again: a fresh period too
    this->world.advance(600);
    EXPECT_EQ(this->ticks, 0);
    this->world.advance(900);
    EXPECT_EQ(this->ticks, 1);
}

TYPED_TEST(TimerContract, AfterABusySpellOneLateTickComesNotAPile)
{
    platform::Timer& t = *this->timer;
    bool busyOnce = true;
    t.setOnTick([&] {
        ++this->ticks;
        if (std::exchange(busyOnce, false))
            this->world.busy(2000); // about seven periods
    });
    t.setEnabled(true);
    t.setInterval(300);
    this->world.advance(450); // the first tick, then the busy spell
    EXPECT_EQ(this->ticks, 1);
    // The late tick comes at once; the next one is a whole period after it.
    this->world.advance(100);
    EXPECT_EQ(this->ticks, 2) << "not exactly one late tick after the busy spell";
}

} // namespace
