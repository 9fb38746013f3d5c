// Where the lock is on Linux: the runtime folder, or a folder only the user
// can reach, and folders someone else made or took.
#include "platform/instance/InstanceLock.h"
#include "tests/platform/instance/LockHolderProcess.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QTemporaryDir>

#include <functional>
#include <optional>
#include <string_view>

#include <unistd.h>

using namespace torvane::platform;
using torvane::testing::Holder;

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

// The warnings logged while it lives, with their categories.
class LoggedWarnings {
public:
    LoggedWarnings()
    {
        s_logged = &m_lines;
        m_previous = qInstallMessageHandler(&keep);
    }
    ~LoggedWarnings()
    {
        qInstallMessageHandler(m_previous);
        s_logged = nullptr;
    }
    LoggedWarnings(const LoggedWarnings&) = delete;
    LoggedWarnings& operator=(const LoggedWarnings&) = delete;

    // "category: message", one a warning.
    const QStringList& lines() const { return m_lines; }

private:
    static void keep(QtMsgType type, const QMessageLogContext& context, const QString& message)
    {
        if (s_logged && type == QtWarningMsg)
            s_logged->append(QString::fromLatin1(context.category ? context.category : "default") + QStringLiteral(": ")
                             + message);
    }
    static inline QStringList* s_logged = nullptr;
    QStringList m_lines;
    QtMessageHandler m_previous = nullptr;
};

// Two copies started together with the default lock path: one holds the
// lock and the other sees it.
void ExpectOneOfTwoCopiesGetsTheLock()
{
    Holder first({});
    Holder second({});
    const QStringList answers = {first.answer(), second.answer()};
    EXPECT_EQ(answers.count("held"), 1) << answers.join(' ').toStdString();
    EXPECT_EQ(answers.count("busy"), 1) << answers.join(' ').toStdString();
}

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

    QTemporaryDir state;
    ASSERT_TRUE(state.isValid());
    const ScopedEnv stateHome("XDG_STATE_HOME", state.path().toLocal8Bit());

    for (const std::optional<QByteArray>& runtime :
         {std::optional<QByteArray>(), std::optional<QByteArray>(""), std::optional(temp.path().toLocal8Bit())}) {
        // The last is a runtime folder others may enter (QTemporaryDir's own
        // folder is private, so open it up).
        const ScopedEnv xdg("XDG_RUNTIME_DIR", runtime);
        ASSERT_TRUE(QFile::setPermissions(temp.path(), OwnerOnly | QFile::ReadOther | QFile::ExeOther));
        SCOPED_TRACE(runtime ? runtime->toStdString() : "unset");
        const LoggedWarnings warnings;
        EXPECT_EQ(InstanceLock::defaultLockPath(), folder + "/torvane.lock");
        EXPECT_TRUE(IsPrivateFolder(folder, InstanceLock::currentUser()));
        EXPECT_TRUE(warnings.lines().isEmpty()) << warnings.lines().join('\n').toStdString();
    }

    // A folder of that name that others may write is left alone and not used:
    // a lock another user put in it, here held by a live process, refuses
    // nothing. The lock is in the user's state folder instead.
    ASSERT_TRUE(QFile::setPermissions(folder, OwnerOnly | QFile::WriteOther | QFile::ExeOther));
    Holder squatter(folder + "/torvane.lock");
    ASSERT_EQ(squatter.answer(), "held");
    const ScopedEnv xdg("XDG_RUNTIME_DIR", std::nullopt);
    EXPECT_EQ(InstanceLock::defaultLockPath(), state.filePath("Torvane/torvane.lock"));
    InstanceLock lock;
    EXPECT_FALSE(lock.previousInstanceRunning());
    EXPECT_TRUE(lock.held());
    EXPECT_EQ(QFileInfo(folder).permissions() & QFile::WriteOther, QFile::WriteOther) << "the folder was changed";
}

// Another user can make the temporary folder's "torvane-<uid>" first. Then
// the lock is in the user's state folder, beside the log, made for the user
// alone; the copies still see each other there, and the log says where the
// lock went and why. What the other user made is left as it is.
TEST(InstanceLock, WhenTheTemporaryFolderIsTakenTheLockIsInTheUsersStateFolder)
{
    const uint me = InstanceLock::currentUser();
    struct Taking {
        const char* what;
        bool needsRoot; // gives a folder to another user
        std::function<bool(const QString& folder, const QString& elsewhere)> make;
    };
    const Taking takings[] = {
        {"a folder everyone may write", false,
         [](const QString& folder, const QString&) {
             return QDir().mkdir(folder)
                 && QFile::setPermissions(folder,
                                          OwnerOnly | QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup
                                              | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther);
         }},
        {"another user's folder, closed to everyone else", true,
         [](const QString& folder, const QString&) {
             return QDir().mkdir(folder, OwnerOnly)
                 && ::chown(QFile::encodeName(folder).constData(), 65534, 65534) == 0;
         }},
        {"a link to a private folder", false,
         [](const QString& folder, const QString& elsewhere) {
             return QDir().mkdir(elsewhere, OwnerOnly) && QFile::link(elsewhere, folder);
         }},
        {"a file", false,
         [](const QString& folder, const QString&) {
             QFile file(folder);
             return file.open(QIODevice::WriteOnly);
         }},
    };
    for (const Taking& taking : takings) {
        SCOPED_TRACE(taking.what);
        if (taking.needsRoot && ::geteuid() != 0)
            continue; // only root can give a folder away
        QTemporaryDir temp;
        QTemporaryDir state;
        ASSERT_TRUE(temp.isValid() && state.isValid());
        const ScopedEnv tmpdir("TMPDIR", temp.path().toLocal8Bit());
        const ScopedEnv runtime("XDG_RUNTIME_DIR", std::nullopt);
        const ScopedEnv stateHome("XDG_STATE_HOME", state.path().toLocal8Bit());
        const QString taken = temp.filePath(QStringLiteral("torvane-%1").arg(me));
        ASSERT_TRUE(taking.make(taken, temp.filePath("elsewhere")));
        const QFileInfo before(taken);

        const LoggedWarnings warnings;
        const QString folder = state.filePath("Torvane");
        EXPECT_EQ(InstanceLock::defaultLockPath(), folder + "/torvane.lock");
        EXPECT_TRUE(IsPrivateFolder(folder, me));
        ASSERT_EQ(warnings.lines().size(), 1) << warnings.lines().join('\n').toStdString();
        EXPECT_TRUE(warnings.lines()[0].startsWith("torvane.cycle: ")) << warnings.lines()[0].toStdString();
        EXPECT_TRUE(warnings.lines()[0].contains(taken)) << warnings.lines()[0].toStdString();
        EXPECT_TRUE(warnings.lines()[0].contains(folder)) << warnings.lines()[0].toStdString();

        ExpectOneOfTwoCopiesGetsTheLock();
        {
            InstanceLock lock;
            EXPECT_FALSE(lock.previousInstanceRunning());
            Holder second({});
            EXPECT_EQ(second.answer(), "busy");
        }

        const QFileInfo after(taken);
        EXPECT_EQ(after.ownerId(), before.ownerId()) << "what was taken was changed";
        EXPECT_EQ(after.permissions(), before.permissions()) << "what was taken was changed";
        EXPECT_EQ(after.isSymLink(), before.isSymLink()) << "what was taken was changed";
        EXPECT_FALSE(QFileInfo::exists(taken + "/torvane.lock")) << "a lock file in what was taken";
    }
}

// The state folder is where the log is: $XDG_STATE_HOME when it is an
// absolute path, ~/.local/state otherwise. The user's own "Torvane" there is
// made, or closed, for the user alone; one that cannot be the user's alone
// (a link, another user's) is not used, and then, with a warning, no copy is
// refused.
TEST(InstanceLock, TheStateFolderOfTheLockIsTheUsersAlone)
{
    const uint me = InstanceLock::currentUser();
    struct Case {
        const char* what;
        std::optional<QByteArray> stateHome; // "<state>": this test's own folder
        const char* prepare; // what "Torvane" already is: "", "open", "link", "another user's"
        bool used;
    };
    const Case cases[] = {
        {"XDG_STATE_HOME, the folder missing", QByteArray("<state>"), "", true},
        {"XDG_STATE_HOME unset", std::nullopt, "", true},
        {"XDG_STATE_HOME relative", QByteArray("relative/state"), "", true},
        {"the user's folder open to others", QByteArray("<state>"), "open", true},
        {"a link to a private folder", QByteArray("<state>"), "link", false},
        {"another user's folder", QByteArray("<state>"), "another user's", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (std::string_view(c.prepare) == "another user's" && ::geteuid() != 0)
            continue; // only root can give a folder away
        QTemporaryDir temp;
        QTemporaryDir home;
        QTemporaryDir state;
        ASSERT_TRUE(temp.isValid() && home.isValid() && state.isValid());
        const ScopedEnv tmpdir("TMPDIR", temp.path().toLocal8Bit());
        const ScopedEnv runtime("XDG_RUNTIME_DIR", std::nullopt);
        const ScopedEnv homeDir("HOME", home.path().toLocal8Bit());
        const ScopedEnv stateHome("XDG_STATE_HOME",
                                  c.stateHome == "<state>" ? std::optional(state.path().toLocal8Bit()) : c.stateHome);
        const QString taken = temp.filePath(QStringLiteral("torvane-%1").arg(me));
        ASSERT_TRUE(QDir().mkdir(taken, OwnerOnly | QFile::WriteOther | QFile::ExeOther));
        ASSERT_TRUE(QFile::setPermissions(taken, OwnerOnly | QFile::WriteOther | QFile::ExeOther));

        const QString folder = c.stateHome == "<state>" ? state.filePath("Torvane")
                                                        : home.filePath(".local/state/Torvane");
        const std::string_view prepare = c.prepare;
        if (prepare == "open") {
            ASSERT_TRUE(QDir().mkpath(folder));
            ASSERT_TRUE(QFile::setPermissions(folder,
                                              OwnerOnly | QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther
                                                  | QFile::WriteOther | QFile::ExeOther));
        } else if (prepare == "link") {
            ASSERT_TRUE(QDir().mkdir(temp.filePath("elsewhere"), OwnerOnly));
            ASSERT_TRUE(QFile::link(temp.filePath("elsewhere"), folder));
        } else if (prepare == "another user's") {
            ASSERT_TRUE(QDir().mkdir(folder, OwnerOnly));
            ASSERT_EQ(::chown(QFile::encodeName(folder).constData(), 65534, 65534), 0);
        }

        const LoggedWarnings warnings;
        InstanceLock lock;
        EXPECT_FALSE(lock.previousInstanceRunning());
        EXPECT_EQ(warnings.lines().size(), 1) << warnings.lines().join('\n').toStdString();
        if (c.used) {
            EXPECT_EQ(lock.path(), folder + "/torvane.lock");
            EXPECT_TRUE(lock.held());
            EXPECT_TRUE(IsPrivateFolder(folder, me));
        } else {
            EXPECT_EQ(lock.path(), QString());
            EXPECT_FALSE(lock.held());
            EXPECT_FALSE(IsPrivateFolder(folder, me)) << "a folder that was not the user's alone was changed";
        }
    }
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
