#include "app/InstanceLock.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <memory>
#include <optional>
#include <vector>

using namespace torvane::app;

namespace {

// A second process that takes the lock like a starting copy of the program.
class Holder {
public:
    explicit Holder(const QString& lockPath) { m_process.start(QStringLiteral(LOCK_HOLDER), {lockPath}); }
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

#ifdef _WIN32
// Windows files carry no owner id: the lock is in the user's own profile,
// where the window and the daily run both look for it.
TEST(InstanceLock, TheLockIsInTheUsersLocalApplicationData)
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/Torvane";
    EXPECT_EQ(QDir::cleanPath(InstanceLock::defaultLockPath()), QDir::cleanPath(folder + "/torvane.lock"));
    EXPECT_TRUE(QFileInfo(folder).isDir());
}
#else
namespace {

// Sets an environment variable for one test and puts the old value back.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::optional<QByteArray>& value)
        : m_name(name), m_old(qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt)
    {
        set(value);
    }
    ~ScopedEnv() { set(m_old); }

private:
    void set(const std::optional<QByteArray>& value)
    {
        if (value)
            qputenv(m_name, *value);
        else
            qunsetenv(m_name);
    }
    const char* m_name;
    std::optional<QByteArray> m_old;
};

constexpr QFile::Permissions OwnerOnly = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;

} // namespace

TEST(InstanceLock, APrivateFolderIsTheUsersAndClosedToEveryoneElse)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString folder = dir.filePath("folder");
    const uint me = InstanceLock::currentUser();
    ASSERT_TRUE(QDir().mkdir(folder, OwnerOnly));
    ASSERT_TRUE(QFile::link(folder, dir.filePath("link")));
    QFile file(dir.filePath("file"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    ASSERT_TRUE(file.setPermissions(QFile::ReadOwner | QFile::WriteOwner));

    EXPECT_TRUE(IsPrivateFolder(folder, me));
    EXPECT_FALSE(IsPrivateFolder(folder, me + 1)) << "another user's folder";
    EXPECT_FALSE(IsPrivateFolder(dir.filePath("link"), me)) << "a link to a private folder";
    EXPECT_FALSE(IsPrivateFolder(dir.filePath("file"), me));
    EXPECT_FALSE(IsPrivateFolder(dir.filePath("missing"), me));
    const QFile::Permissions openings[] = {QFile::ExeOther, QFile::WriteOther | QFile::ExeOther, QFile::ReadGroup,
                                           QFile::WriteGroup | QFile::ExeGroup};
    for (const QFile::Permissions open : openings) {
        ASSERT_TRUE(QFile::setPermissions(folder, OwnerOnly | open));
        EXPECT_FALSE(IsPrivateFolder(folder, me)) << "permissions " << std::hex << open.toInt();
    }
}

// Without a runtime folder the lock lives in a folder of the temporary folder
// that is made for the user alone; one that is not the user's alone is never
// used, so nobody else can put a lock there that keeps the user out.
TEST(InstanceLock, WithoutARuntimeFolderTheLockIsInAFolderOnlyTheUserCanReach)
{
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    const ScopedEnv tmpdir("TMPDIR", temp.path().toLocal8Bit());
    const QString folder = temp.filePath(QStringLiteral("torvane-%1").arg(InstanceLock::currentUser()));

    for (const std::optional<QByteArray>& runtime :
         {std::optional<QByteArray>(), std::optional<QByteArray>(""), std::optional(temp.path().toLocal8Bit())}) {
        // The last is a runtime folder others may enter (QTemporaryDir's own
        // folder is private, so open it up).
        const ScopedEnv xdg("XDG_RUNTIME_DIR", runtime);
        ASSERT_TRUE(QFile::setPermissions(temp.path(), OwnerOnly | QFile::ReadOther | QFile::ExeOther));
        SCOPED_TRACE(runtime ? runtime->toStdString() : "unset");
        EXPECT_EQ(InstanceLock::defaultLockPath(), folder + "/torvane.lock");
        EXPECT_TRUE(IsPrivateFolder(folder, InstanceLock::currentUser()));
    }

    // A folder of that name that others may write is left alone and not used:
    // a lock another user put in it, here held by a live process, refuses nothing.
    ASSERT_TRUE(QFile::setPermissions(folder, OwnerOnly | QFile::WriteOther | QFile::ExeOther));
    Holder squatter(folder + "/torvane.lock");
    ASSERT_EQ(squatter.answer(), "held");
    const ScopedEnv xdg("XDG_RUNTIME_DIR", std::nullopt);
    EXPECT_EQ(InstanceLock::defaultLockPath(), QString());
    InstanceLock lock;
    EXPECT_FALSE(lock.previousInstanceRunning());
    EXPECT_EQ(QFileInfo(folder).permissions() & QFile::WriteOther, QFile::WriteOther) << "the folder was changed";
}

// The releases before this one held the same file through QLockFile, which
// locks it the same way: a copy of an earlier release still running (the
// daily run while the package is upgraded) keeps a new copy out.
TEST(InstanceLock, ACopyOfAnEarlierReleaseHoldingTheFileIsSeen)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("torvane.lock");
    {
        QLockFile earlier(path);
        ASSERT_TRUE(earlier.tryLock(0));
        EXPECT_TRUE(InstanceLock(path).previousInstanceRunning());
    }
    {
        InstanceLock next(path);
        EXPECT_FALSE(next.previousInstanceRunning());
        EXPECT_TRUE(next.held());
    }
    EXPECT_FALSE(QFileInfo::exists(path)) << "the file is left behind";
    QLockFile earlier(path);
    earlier.setStaleLockTime(0);
    EXPECT_TRUE(earlier.tryLock(0)) << "going back to an earlier release";
}

// A lock file that another user owns never stands for a running copy, even
// when the process it names is alive.
TEST(InstanceLock, ALockFileOfAnotherUserIsNotARunningCopy)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("torvane.lock");
    Holder first(path);
    ASSERT_EQ(first.answer(), "held");

    EXPECT_TRUE(InstanceLock(path, InstanceLock::currentUser()).previousInstanceRunning());
    EXPECT_FALSE(InstanceLock(path, InstanceLock::currentUser() + 1).previousInstanceRunning());
}
#endif
