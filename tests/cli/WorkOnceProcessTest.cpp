// The real `torvane --work-once` against the stand-in service, started as a
// separate process without a display: with a remembered account it signs in
// and runs work to the success text; a refused login, a missing account and a
// running copy end it with their own exit codes.
#include "app/InstanceLock.h"
#include "devserver/DevServer.h"
#include "platform/credentials/KeychainCredentialStore.h"
#include "platform/ini/IniProfileFile.h"
#include "settings/RememberedAccount.h"

#include "tests/support/QStringPrinter.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUrl>

#include <utility>
#include <vector>

#include <QThread>

#include <csignal>
#include <cstdlib>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

namespace {

using namespace torvane;
using devserver::Endpoint;

const QString Success = QStringLiteral(
    "成功！ \u3000\u3000\u3000\u3000（一天提交一次就可以了）效果不满意可申请全额退款！");

struct Result {
    bool finished = false;
    int exitCode = -1;
    QString out;
    QString err;
};

class WorkOnceProcessTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_server.start()) << "the stand-in service did not start";
        ASSERT_TRUE(m_home.isValid() && m_runtime.isValid());
        QFile::setPermissions(m_runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // A copy of the program of its own, so that the Dud.ini beside it is
        // this test's; its keyring library goes with it.
        m_folder = QFileInfo(m_home.path()).canonicalFilePath();
        m_program = QDir(m_folder).filePath(QStringLiteral("torvane"));
        ASSERT_TRUE(QFile::copy(QStringLiteral(TORVANE_EXECUTABLE), m_program));
        ASSERT_TRUE(QFile::setPermissions(m_program, QFile::ReadOwner | QFile::ExeOwner));
        ASSERT_TRUE(QFile::copy(QStringLiteral(KEYCHAIN_LIBRARY),
                                QDir(m_folder).filePath(QFileInfo(QStringLiteral(KEYCHAIN_LIBRARY)).fileName())));
    }

    void TearDown() override { settings::ForgetRememberedAccount(access()); }

    // The remembered account as the login window leaves it: account in
    // Dud.ini beside the program, password in the credential store.
    settings::SettingsAccess access()
    {
        return {m_ini, m_credentials, [this] { return QDir(m_folder).filePath(QStringLiteral("Dud.ini")); }};
    }

    Result run(const QStringList& arguments, const QByteArray& input = {},
               const std::vector<std::pair<QString, QString>>& extraEnvironment = {})
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const auto& [name, value] : extraEnvironment)
            env.insert(name, value);
        // No display at all: a window or the browser engine could not start.
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            env.remove(QString::fromLatin1(name));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_runtime.path());
        env.insert(QStringLiteral("TORVANE_SERVICE_ROOT"), QString::fromStdString(m_server.serviceRoot()));
        env.insert(QStringLiteral("TORVANE_SEARCH_ROOT"), QString::fromStdString(m_server.searchRoot()));
        env.insert(QStringLiteral("TORVANE_SITE_URL"), QString::fromStdString(m_server.siteUrl()));

        QProcess p;
        p.setProcessEnvironment(env);
        p.start(m_program, arguments);
        Result r;
        if (!p.waitForStarted(10000))
            return r;
        p.write(input);
        p.closeWriteChannel();
        // The run takes about 12 s: 6 s of preparation and 6 s to the completion.
        // Meanwhile this process answers on the session bus (a stand-in
        // notification service).
        QDeadlineTimer deadline(60000);
        while (p.state() != QProcess::NotRunning && !deadline.hasExpired()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            p.waitForFinished(20);
        }
        r.finished = p.state() == QProcess::NotRunning;
        if (!r.finished) {
            p.kill();
            p.waitForFinished(10000);
        }
        r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        r.out = QString::fromUtf8(p.readAllStandardOutput());
        r.err = QString::fromUtf8(p.readAllStandardError());
        return r;
    }

    // The requests of the sign-in and the work run, in the order received.
    std::vector<Endpoint> requests() const
    {
        std::vector<Endpoint> seen;
        for (const auto& r : m_server.requests())
            seen.push_back(r.endpoint);
        return seen;
    }

    devserver::DevServer m_server;
    QTemporaryDir m_home;
    QTemporaryDir m_runtime;
    QString m_folder;
    QString m_program;
    platform::IniProfileFile m_ini;
    platform::KeychainCredentialStore m_credentials;
};

TEST_F(WorkOnceProcessTest, TheRememberedAccountSignsInAndTheRunEndsWithTheSuccessText)
{
    settings::SaveRememberedAccount(access(), QStringLiteral("demo01"), QStringLiteral("demo01pass"));

    const Result r = run({QStringLiteral("--work-once")});
    ASSERT_TRUE(r.finished) << "the run did not end; it printed:\n" << r.out.toStdString();
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.err.isEmpty()) << r.err.toStdString();

    // Plain time-stamped lines in a pipe, the success text last.
    const QStringList lines = r.out.split(u'\n', Qt::SkipEmptyParts);
    ASSERT_FALSE(lines.isEmpty());
    const QRegularExpression stamped(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d  \\S"));
    for (const QString& line : lines)
        EXPECT_TRUE(stamped.match(line).hasMatch()) << line.toStdString();
    EXPECT_TRUE(lines.back().endsWith(Success)) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("状态：正常"))) << r.out.toStdString();
    EXPECT_FALSE(r.out.contains(u'\r') || r.out.contains(u'\x1b'));

    EXPECT_EQ(requests(), (std::vector{Endpoint::Version, Endpoint::Login, Endpoint::WorkPoll, Endpoint::Search}));
    const auto log = m_server.requests();
    ASSERT_EQ(log.size(), 4u);
    EXPECT_EQ(log[1].query.at("SeoUser"), "demo01");
    EXPECT_EQ(log[1].query.at("SeoPass"), "demo01pass");
    EXPECT_EQ(log[2].query.at("SeoUser"), "demo01");

    // The run leaves the remembered account as it was.
    const settings::RememberedAccount kept = settings::LoadRememberedAccount(access());
    EXPECT_EQ(kept.account, QStringLiteral("demo01"));
    EXPECT_EQ(kept.password, QStringLiteral("demo01pass"));
    EXPECT_EQ(kept.remember, 1);
}

TEST_F(WorkOnceProcessTest, ARefusedLoginOrAMissingAccountEndsWithItsCode)
{
    struct Case {
        const char* name;
        QString rememberedPassword; // empty: nothing remembered
        QStringList extraArguments;
        QByteArray input;
        int exitCode;
        std::vector<Endpoint> requests;
        const char* message; // a part of the one line on standard error
        bool loginDropped = false; // the service answers the login request with nothing
    };
    const std::vector<Case> cases = {
        {"remembered wrong password",
         QStringLiteral("wrong"),
         {},
         {},
         5,
         {Endpoint::Version, Endpoint::Login},
         "帐号信息错误！"},
        {"wrong password on standard input",
         {},
         {"--account", "demo01", "--password-stdin"},
         "wrong\n",
         5,
         {Endpoint::Version, Endpoint::Login},
         "帐号信息错误！"},
        {"nothing remembered", {}, {}, {}, 3, {}, "没有记住的帐号或密码"},
        {"nothing on standard input",
         {},
         {"--account", "demo01", "--password-stdin"},
         {},
         3,
         {},
         "标准输入没有给出密码"},
        {"a password in the arguments", {}, {"--password", "demo01pass"}, {}, 2, {}, "密码从不从命令行读取"},
        // Not the status line, which still says the version is being checked.
        {"the login request dropped",
         QStringLiteral("demo01pass"),
         {},
         {},
         5,
         {Endpoint::Version, Endpoint::Login},
         "服务没有回答登录请求",
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_server.clearLog();
        if (c.rememberedPassword.isEmpty())
            settings::ForgetRememberedAccount(access());
        else
            settings::SaveRememberedAccount(access(), QStringLiteral("demo01"), c.rememberedPassword);

        if (c.loginDropped)
            m_server.scriptNext(Endpoint::Login, devserver::Scripted::text(""));
        const Result r = run(QStringList{QStringLiteral("--work-once")} + c.extraArguments, c.input);
        ASSERT_TRUE(r.finished);
        EXPECT_EQ(r.exitCode, c.exitCode) << r.err.toStdString();
        EXPECT_EQ(requests(), c.requests);
        EXPECT_TRUE(r.err.startsWith(QStringLiteral("torvane: "))) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.message))) << r.err.toStdString();
        EXPECT_EQ(r.err.count(u'\n'), 1) << "not one line: " << r.err.toStdString();
    }
}

// The desktop's notification service, standing in on the test session's bus.
class NotificationService final : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    struct Shown {
        QString appName, icon, summary, body;
    };
    std::vector<Shown> shown;
    QStringList capabilities; // what GetCapabilities answers

public slots:
    QStringList GetCapabilities() { return capabilities; }

    uint Notify(const QString& appName, uint, const QString& icon, const QString& summary, const QString& body,
                const QStringList&, const QVariantMap&, int)
    {
        shown.push_back({appName, icon, summary, body});
        return uint(shown.size());
    }
};

// Run by the timer (standard error into the journal), a failed run says why
// on the desktop as well; a success says nothing there. The stand-in is on a
// bus of this test's own, so the runs of other tests never reach it.
TEST_F(WorkOnceProcessTest, AFailedRunReachesTheDesktopsNotificationService)
{
    QProcess daemon;
    daemon.start(QStringLiteral("dbus-daemon"), {"--session", "--nofork", "--print-address=1"});
    ASSERT_TRUE(daemon.waitForStarted(10000) && daemon.waitForReadyRead(10000)) << "dbus-daemon did not start";
    const QString address = QString::fromUtf8(daemon.readLine()).trimmed();
    {
        QDBusConnection bus = QDBusConnection::connectToBus(address, QStringLiteral("notifications"));
        ASSERT_TRUE(bus.isConnected()) << address.toStdString();
        NotificationService service;
        ASSERT_TRUE(bus.registerObject(QStringLiteral("/org/freedesktop/Notifications"), &service,
                                       QDBusConnection::ExportAllSlots));
        ASSERT_TRUE(bus.registerService(QStringLiteral("org.freedesktop.Notifications")));

        const QStringList arguments = {"--work-once", "--account", "demo01", "--password-stdin"};
        const Result refused = run(arguments, "wrong\n", {{"DBUS_SESSION_BUS_ADDRESS", address}});
        ASSERT_TRUE(refused.finished);
        EXPECT_EQ(refused.exitCode, 5);
        ASSERT_EQ(service.shown.size(), 1u);
        EXPECT_EQ(service.shown[0].appName, QStringLiteral("Torvane"));
        EXPECT_EQ(service.shown[0].icon, QStringLiteral("torvane"));
        EXPECT_EQ(service.shown[0].summary, QStringLiteral("Torvane 每日工作没有完成"));
        EXPECT_TRUE(service.shown[0].body.contains(QStringLiteral("帐号信息错误！")))
            << service.shown[0].body.toStdString();
        EXPECT_TRUE(service.shown[0].body.contains(QStringLiteral("journalctl --user -u torvane-daily")));

        const Result succeeded = run(arguments, "demo01pass\n", {{"DBUS_SESSION_BUS_ADDRESS", address}});
        ASSERT_TRUE(succeeded.finished);
        EXPECT_EQ(succeeded.exitCode, 0) << succeeded.err.toStdString();
        EXPECT_EQ(service.shown.size(), 1u) << "a notification for a success";

        // The service's own words, made to drive a terminal (set its title)
        // and to be read as markup by a server that reads it: plain text on
        // both.
        service.capabilities = QStringList{QStringLiteral("body"), QStringLiteral("body-markup")};
        m_server.scriptNext(Endpoint::Version, devserver::Scripted::text("\x1b]0;P\x07<i>&</i>"));
        const Result shaped = run(arguments, "demo01pass\n", {{"DBUS_SESSION_BUS_ADDRESS", address}});
        ASSERT_TRUE(shaped.finished);
        EXPECT_EQ(shaped.exitCode, 4) << shaped.err.toStdString();
        for (const QString& written : {shaped.out, shaped.err}) {
            EXPECT_TRUE(written.contains(QStringLiteral("\uFFFD]0;P\uFFFD<i>&</i>"))) << written.toStdString();
            EXPECT_FALSE(written.contains(u'\x1b') || written.contains(u'\x07')) << written.toStdString();
        }
        ASSERT_EQ(service.shown.size(), 2u);
        EXPECT_TRUE(service.shown[1].body.contains(QStringLiteral("&lt;i&gt;&amp;&lt;/i&gt;")))
            << service.shown[1].body.toStdString();
        EXPECT_FALSE(service.shown[1].body.contains(QStringLiteral("<i>")));
    }
    QDBusConnection::disconnectFromBus(QStringLiteral("notifications"));
    daemon.kill();
    daemon.waitForFinished(10000);
}

TEST_F(WorkOnceProcessTest, ARunningCopyKeepsTheRunFromStarting)
{
    settings::SaveRememberedAccount(access(), QStringLiteral("demo01"), QStringLiteral("demo01pass"));

    // The lock a copy of the program takes, in this test's runtime folder.
    const QByteArray sessionRuntime = qgetenv("XDG_RUNTIME_DIR");
    qputenv("XDG_RUNTIME_DIR", m_runtime.path().toLocal8Bit());
    const QString lockPath = app::InstanceLock::defaultLockPath();
    qputenv("XDG_RUNTIME_DIR", sessionRuntime);
    ASSERT_TRUE(lockPath.startsWith(m_runtime.path())) << lockPath.toStdString();

    QProcess holder;
    holder.start(QStringLiteral(LOCK_HOLDER), {lockPath});
    ASSERT_TRUE(holder.waitForStarted(10000) && holder.waitForReadyRead(10000));
    ASSERT_EQ(QString::fromLatin1(holder.readLine()).trimmed(), QStringLiteral("held"));

    const Result r = run({QStringLiteral("--work-once")});
    holder.closeWriteChannel();
    holder.waitForFinished(10000);

    ASSERT_TRUE(r.finished);
    EXPECT_EQ(r.exitCode, 7) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QStringLiteral("Torvane 已经在运行"))) << r.err.toStdString();
    EXPECT_TRUE(requests().empty()) << "the service was asked while another copy runs";
}

// Every debug line on, a password with a blank, "&", "%" and "#" from
// standard input: no piece of it in the output, as typed or encoded.
TEST_F(WorkOnceProcessTest, NoPieceOfThePasswordReachesTheOutput)
{
    const QString password = QStringLiteral("Qz7 kXv&Rw%p#x+y");
    const Result r = run({"--work-once", "--account", "secr01", "--password-stdin"}, password.toUtf8() + "\n",
                         {{"QT_LOGGING_RULES", "*.debug=true"}});
    ASSERT_TRUE(r.finished);
    EXPECT_EQ(r.exitCode, 5) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QStringLiteral("SeoPass=***"))) << r.err.toStdString();
    for (qsizetype i = 0; i + 3 <= password.size(); ++i) {
        const QString piece = password.mid(i, 3);
        for (const QString& form : {piece, QString::fromLatin1(QUrl::toPercentEncoding(piece))}) {
            EXPECT_FALSE(r.err.contains(form)) << form.toStdString() << " in " << r.err.toStdString();
            EXPECT_FALSE(r.out.contains(form)) << form.toStdString() << " in " << r.out.toStdString();
        }
    }
}

// Ctrl+C at the password prompt of a terminal ends the run as Ctrl+C ends any
// program, and leaves the terminal echoing what is typed, as it found it.
TEST_F(WorkOnceProcessTest, CtrlCAtThePasswordPromptLeavesTheEchoOn)
{
    int terminal = -1;
    const QByteArray program = m_program.toLocal8Bit();
    const QByteArray runtime = "XDG_RUNTIME_DIR=" + m_runtime.path().toLocal8Bit();
    const QByteArray root = "TORVANE_SERVICE_ROOT=" + QByteArray::fromStdString(m_server.serviceRoot());
    const QByteArray search = "TORVANE_SEARCH_ROOT=" + QByteArray::fromStdString(m_server.searchRoot());
    const pid_t child = forkpty(&terminal, nullptr, nullptr, nullptr);
    ASSERT_GE(child, 0) << "no terminal to run in";
    if (child == 0) {
        unsetenv("DISPLAY");
        unsetenv("WAYLAND_DISPLAY");
        putenv(const_cast<char*>(runtime.constData()));
        putenv(const_cast<char*>(root.constData()));
        putenv(const_cast<char*>(search.constData()));
        execl(program.constData(), program.constData(), "--work-once", "--account", "demo01", "--password-stdin",
              static_cast<char*>(nullptr));
        _exit(127);
    }
    // The prompt, then the echo off: then Ctrl+C.
    QByteArray seen;
    QDeadlineTimer deadline(20000);
    termios settings{};
    bool quiet = false;
    while (!deadline.hasExpired() && !quiet) {
        pollfd in{terminal, POLLIN, 0};
        if (poll(&in, 1, 50) > 0) {
            char buffer[256];
            const ssize_t n = read(terminal, buffer, sizeof buffer);
            if (n > 0)
                seen.append(buffer, n);
        }
        quiet = seen.contains("密码：") && tcgetattr(terminal, &settings) == 0 && !(settings.c_lflag & ECHO);
    }
    ASSERT_TRUE(quiet) << "no prompt with the echo off; the terminal showed: " << seen.toStdString();
    ASSERT_EQ(write(terminal, "\x03", 1), 1);

    int status = 0;
    pid_t ended = 0;
    while (ended == 0 && !deadline.hasExpired()) {
        ended = waitpid(child, &status, WNOHANG);
        char buffer[256];
        if (read(terminal, buffer, sizeof buffer) <= 0)
            QThread::msleep(20);
    }
    if (ended == 0) {
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
        FAIL() << "Ctrl+C did not end the run";
    }
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGINT) << "status " << status;
    ASSERT_EQ(tcgetattr(terminal, &settings), 0);
    EXPECT_TRUE(settings.c_lflag & ECHO) << "the terminal was left without its echo";
    close(terminal);
    EXPECT_TRUE(requests().empty());
}

TEST_F(WorkOnceProcessTest, HelpNamesTheExitCodes)
{
    const Result r = run({QStringLiteral("--work-once"), QStringLiteral("--help")});
    ASSERT_TRUE(r.finished);
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_TRUE(r.out.contains(QStringLiteral("退出码："))) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("  7  另一个 Torvane 正在运行")));
    EXPECT_TRUE(requests().empty());
}

} // namespace

#include "WorkOnceProcessTest.moc"
