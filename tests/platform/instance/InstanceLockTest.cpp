// The single-instance lock between processes, on every system; each system's
// place for the lock has a test file of its own (InstanceLockPosixTest.cpp,
// InstanceLockWin32Test.cpp).
#include "platform/instance/InstanceLock.h"
#include "tests/platform/instance/LockHolderProcess.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <memory>
#include <vector>

using namespace torvane::platform;
using torvane::testing::Holder;

TEST(InstanceLock, ASecondProcessSeesTheFirstUntilItEnds)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("torvane.lock");
    Holder first(path);
    ASSERT_EQ(first.answer(), "held");

    InstanceLock second(path);
    EXPECT_TRUE(second.previousInstanceRunning());

    first.release();
    EXPECT_FALSE(second.previousInstanceRunning());
}

TEST(InstanceLock, ALockLeftByAKilledProcessDoesNotBlock)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("torvane.lock");
    Holder first(path);
    ASSERT_EQ(first.answer(), "held");
    first.kill();

    InstanceLock next(path);
    EXPECT_FALSE(next.previousInstanceRunning());
}

TEST(InstanceLock, OfCopiesStartedTogetherExactlyOneGetsThrough)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("torvane.lock");
    std::vector<std::unique_ptr<Holder>> copies;
    for (int i = 0; i < 6; ++i)
        copies.push_back(std::make_unique<Holder>(path));
    int held = 0;
    int busy = 0;
    for (auto& c : copies) {
        const QString a = c->answer();
        held += a == "held";
        busy += a == "busy";
    }
    EXPECT_EQ(held, 1);
    EXPECT_EQ(busy, 5);
}
