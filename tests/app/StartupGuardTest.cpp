#include "app/StartupGuard.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QTemporaryDir>

#include <memory>
#include <vector>

using namespace torvane::app;

TEST(StartupGuard, RefusedOnlyWhenAnotherCopyRunsAndTheCommandLineIsNotExactlyR)
{
    struct Case {
        bool previous;
        QStringList arguments;
        bool refused;
    };
    const Case cases[] = {
        {true, {"torvane"}, true},
        {true, {"torvane", "r"}, false},
        {true, {"torvane", "R"}, true},
        {true, {"torvane", "r", "x"}, true},
        {true, {"torvane", "rr"}, true},
        {true, {"torvane", " r"}, true},
        {false, {"torvane"}, false},
        {false, {"torvane", "r"}, false},
        {false, {"torvane", "R"}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsRefused(c.previous, CommandLineText(c.arguments)), c.refused) << c.arguments.join(' ').toStdString();
}

namespace {

// A second process that takes the lock like a starting copy of the program.
class Holder {
public:
    explicit Holder(const QString& lockPath)
    {
        m_process.start(QStringLiteral(LOCK_HOLDER), {lockPath});
    }
    ~Holder() { release(); }

    QString answer()
    {
        if (!m_process.waitForStarted(10000) || !m_process.waitForReadyRead(10000))
            return QStringLiteral("no answer");
        return QString::fromLatin1(m_process.readLine()).trimmed();
    }
    void release()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.closeWriteChannel();
        m_process.waitForFinished(10000);
    }
    void kill()
    {
        m_process.kill();
        m_process.waitForFinished(10000);
    }

private:
    QProcess m_process;
};

} // namespace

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
