// The real `torvane --work-once` against the stand-in service, started as a
// separate process without a display: with a remembered account it signs in
// and runs work to the success text, wherever its output goes; a refused
// login, a missing account and a running copy end it with their own exit
// codes; at a terminal its password prompt leaves the terminal as it found it.
#include "devserver/DevServer.h"
#include "platform/credentials/KeychainCredentialStore.h"
#include "platform/instance/InstanceLock.h"
#include "settings/RememberedAccount.h"
#include "settings/ini/IniProfileFile.h"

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
#include <QUuid>

#include <algorithm>
#include <cstring>
#include <functional>
#include <optional>
#include <tuple>
#include <utility>
#include <vector>

#include <QThread>

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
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
        // The account this test remembers is its own: forgetting an account
        // takes its password from every copy that remembered it, and the
        // tests share one keyring.
        devserver::Account own = *m_server.account("demo01");
        own.name = m_account.toStdString();
        m_server.addAccount(own);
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

    // The program's environment: this test's runtime folder and stand-in
    // service, and no display at all (a window or the browser engine could
    // not start); then extraEnvironment, which may replace any of it.
    QProcessEnvironment environment(const std::vector<std::pair<QString, QString>>& extraEnvironment = {}) const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            env.remove(QString::fromLatin1(name));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_runtime.path());
        env.insert(QStringLiteral("XDG_STATE_HOME"), m_state.path());
        env.insert(QStringLiteral("TORVANE_SERVICE_ROOT"), QString::fromStdString(m_server.serviceRoot()));
        env.insert(QStringLiteral("TORVANE_SEARCH_ROOT"), QString::fromStdString(m_server.searchRoot()));
        env.insert(QStringLiteral("TORVANE_SITE_URL"), QString::fromStdString(m_server.siteUrl()));
        for (const auto& [name, value] : extraEnvironment)
            env.insert(name, value);
        return env;
    }

    // setUpOutput, when given, runs in the started process before the
    // program does, to send its standard output elsewhere; only calls a
    // signal handler may make belong there.
    Result run(const QStringList& arguments, const QByteArray& input = {},
               const std::vector<std::pair<QString, QString>>& extraEnvironment = {},
               const std::function<void()>& setUpOutput = {})
    {
        QProcess p;
        p.setProcessEnvironment(environment(extraEnvironment));
        if (setUpOutput)
            p.setChildProcessModifier(setUpOutput);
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
    // demo01 (password demo01pass) under a name of this test's own.
    const QString m_account = QStringLiteral("once-") + QUuid::createUuid().toString(QUuid::Id128).left(12);
    // The log file's lines, read as text.
    QString logFile() const
    {
        QFile file(QDir(m_state.path()).filePath(QStringLiteral("Torvane/torvane.log")));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    QTemporaryDir m_home;
    QTemporaryDir m_runtime;
    QTemporaryDir m_state;
    QString m_folder;
    QString m_program;
    settings::IniProfileFile m_ini;
    platform::KeychainCredentialStore m_credentials;
};

TEST_F(WorkOnceProcessTest, TheRememberedAccountSignsInAndTheRunEndsWithTheSuccessText)
{
    settings::SaveRememberedAccount(access(), m_account, QStringLiteral("demo01pass"));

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
    EXPECT_EQ(log[1].query.at("SeoUser"), m_account.toStdString());
    EXPECT_EQ(log[1].query.at("SeoPass"), "demo01pass");
    EXPECT_EQ(log[2].query.at("SeoUser"), m_account.toStdString());

    // The run leaves the remembered account as it was.
    const settings::RememberedAccount kept = settings::LoadRememberedAccount(access());
    EXPECT_EQ(kept.account, m_account);
    EXPECT_EQ(kept.password, QStringLiteral("demo01pass"));
    EXPECT_EQ(kept.remember, 1);
}

// Output that goes away never stops the run: standard output a pipe whose
// reader has ended (`torvane --work-once | head -n 1`), a full disk, or none
// at all. The run signs in and works to the end, and ends with its success
// code and nothing on standard error. The password comes from standard
// input, so the credential store is never opened: its library (GLib's
// sockets) ignores SIGPIPE for the whole program once it is used.
TEST_F(WorkOnceProcessTest, OutputThatGoesAwayDoesNotStopTheRun)
{
    int readerEnded[2] = {-1, -1};
    ASSERT_EQ(pipe2(readerEnded, O_CLOEXEC), 0);
    close(readerEnded[0]);
    const int unread = readerEnded[1];

    struct Sink {
        const char* what;
        std::function<void()> setUp;
    };
    const Sink sinks[] = {
        {"a pipe whose reader has ended", [unread] { dup2(unread, STDOUT_FILENO); }},
        {"a full disk",
         [] {
             const int full = open("/dev/full", O_WRONLY);
             dup2(full, STDOUT_FILENO);
             close(full);
         }},
        {"no standard output", [] { close(STDOUT_FILENO); }},
    };
    for (const Sink& sink : sinks) {
        SCOPED_TRACE(sink.what);
        m_server.clearLog();
        const Result r = run({"--work-once", "--account", "demo01", "--password-stdin"}, "demo01pass\n", {}, [&sink] {
            // SIGPIPE as a program started from a shell finds it, not as
            // this test (or its libraries) may have set it.
            signal(SIGPIPE, SIG_DFL);
            sink.setUp();
        });
        EXPECT_TRUE(r.finished);
        EXPECT_EQ(r.exitCode, 0) << "-1: ended by a signal; " << r.err.toStdString();
        EXPECT_TRUE(r.out.isEmpty()) << "the output went to the test after all: " << r.out.toStdString();
        EXPECT_TRUE(r.err.isEmpty()) << r.err.toStdString();
        EXPECT_EQ(requests(), (std::vector{Endpoint::Version, Endpoint::Login, Endpoint::WorkPoll, Endpoint::Search}));
    }
    close(unread);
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
        {"the login answered with nothing",
         QStringLiteral("demo01pass"),
         {},
         {},
         5,
         {Endpoint::Version, Endpoint::Login},
         "服务对登录请求的回答是空的",
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_server.clearLog();
        if (c.rememberedPassword.isEmpty())
            settings::ForgetRememberedAccount(access());
        else
            settings::SaveRememberedAccount(access(), m_account, c.rememberedPassword);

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

// What the service says about the account, which no waiting changes, ends
// the run with a code of its own: a locked account after its success text,
// an account without keywords at its first work poll (not at the time limit).
TEST_F(WorkOnceProcessTest, ALockedAccountOrOneWithoutKeywordsEndsWithItsOwnCode)
{
    struct Case {
        const char* account;
        int exitCode;
        std::vector<Endpoint> requests;
        const char* lastLine; // the end of the last status line
        const char* message; // a part of the one line on standard error
    };
    const Case cases[] = {
        {"demo02",
         8,
         {Endpoint::Version, Endpoint::Login, Endpoint::WorkPoll, Endpoint::Search},
         "效果不满意可申请全额退款！",
         "帐号状态为“锁定”"},
        {"demo03",
         9,
         {Endpoint::Version, Endpoint::Login, Endpoint::WorkPoll},
         "您还没有添加关键词...",
         "还没有关键词"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.account);
        m_server.clearLog();
        const QByteArray password = QByteArray(c.account) + "pass\n";
        const Result r = run({"--work-once", "--account", c.account, "--password-stdin"}, password);
        ASSERT_TRUE(r.finished);
        EXPECT_EQ(r.exitCode, c.exitCode) << r.err.toStdString();
        EXPECT_EQ(requests(), c.requests);
        const QStringList lines = r.out.split(u'\n', Qt::SkipEmptyParts);
        ASSERT_FALSE(lines.isEmpty());
        EXPECT_TRUE(lines.back().endsWith(QString::fromUtf8(c.lastLine))) << r.out.toStdString();
        EXPECT_TRUE(r.err.startsWith(QStringLiteral("torvane: ")) && r.err.contains(QString::fromUtf8(c.message))
                    && r.err.count(u'\n') == 1)
            << r.err.toStdString();
    }
}

// With the service out of reach, standard error says so in the customer's
// words, on one line: the log's own lines (in English, for developers) go to
// the log file, and to standard error only when asked for.
TEST_F(WorkOnceProcessTest, AServiceOutOfReachIsSaidSoAndTheLogGoesToItsFile)
{
    // A port nobody listens on: the stand-in's, after it has ended.
    devserver::DevServer gone;
    ASSERT_TRUE(gone.start());
    const QString root = QString::fromStdString(gone.serviceRoot());
    gone.stop();
    const std::vector<std::pair<QString, QString>> down{{QStringLiteral("TORVANE_SERVICE_ROOT"), root}};
    const QStringList arguments{"--work-once", "--account", "demo01", "--password-stdin"};

    const Result r = run(arguments, "demo01pass\n", down);
    ASSERT_TRUE(r.finished);
    EXPECT_EQ(r.exitCode, 4);
    EXPECT_EQ(r.err, QStringLiteral("torvane: 无法连接服务：连接被拒绝或网络不通，没有检查版本，未能登录\n"));
    EXPECT_FALSE(r.out.contains(QStringLiteral("过期"))) << r.out.toStdString();
    EXPECT_TRUE(logFile().contains(QStringLiteral("warning torvane.fetch: no reply from"))) << logFile().toStdString();

    for (const auto& [what, extraArguments, extraEnvironment] :
         std::vector<std::tuple<const char*, QStringList, std::vector<std::pair<QString, QString>>>>{
             {"--verbose", {"--verbose"}, {}},
             {"logging rules", {}, {{QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("torvane.fetch.debug=true")}}},
         }) {
        SCOPED_TRACE(what);
        std::vector<std::pair<QString, QString>> environment = down;
        environment.insert(environment.end(), extraEnvironment.begin(), extraEnvironment.end());
        const Result asked = run(arguments + extraArguments, "demo01pass\n", environment);
        ASSERT_TRUE(asked.finished);
        EXPECT_EQ(asked.exitCode, 4);
        EXPECT_TRUE(asked.err.contains(QStringLiteral("warning torvane.fetch: no reply from")))
            << asked.err.toStdString();
        EXPECT_TRUE(
            asked.err.endsWith(QStringLiteral("torvane: 无法连接服务：连接被拒绝或网络不通，没有检查版本，未能登录\n")))
            << asked.err.toStdString();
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
    settings::SaveRememberedAccount(access(), m_account, QStringLiteral("demo01pass"));

    // The lock a copy of the program takes, in this test's runtime folder.
    const QByteArray sessionRuntime = qgetenv("XDG_RUNTIME_DIR");
    qputenv("XDG_RUNTIME_DIR", m_runtime.path().toLocal8Bit());
    const QString lockPath = platform::InstanceLock::defaultLockPath();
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
    EXPECT_TRUE(logFile().contains(QStringLiteral("SeoPass=***"))) << logFile().toStdString();
    for (qsizetype i = 0; i + 3 <= password.size(); ++i) {
        const QString piece = password.mid(i, 3);
        for (const QString& form : {piece, QString::fromLatin1(QUrl::toPercentEncoding(piece))}) {
            EXPECT_FALSE(r.err.contains(form)) << form.toStdString() << " in " << r.err.toStdString();
            EXPECT_FALSE(r.out.contains(form)) << form.toStdString() << " in " << r.out.toStdString();
            EXPECT_FALSE(logFile().contains(form)) << form.toStdString() << " in the log file";
        }
    }
}

// The stand-in for the shell, in the process forkpty started, where only
// what a signal handler may call is safe: starts argv as a shell starts a job,
// in a process group of its own in the terminal's foreground. When the job
// stops it takes the terminal back, as it finds it, and says "[stopped]" on
// it; a line typed then gives the terminal back and lets the job go on, as
// `fg` does. Ends with the job's exit code, or with 128 and the number of the
// signal that ended it, as a shell reports it.
[[noreturn]] void StandInForTheShell(char* const argv[], char* const envp[])
{
    // The shell's own terminal calls while the job has the terminal.
    struct sigaction ignored {};
    ignored.sa_handler = SIG_IGN;
    sigaction(SIGTTOU, &ignored, nullptr);
    const pid_t job = fork();
    if (job == 0) {
        setpgid(0, 0);
        tcsetpgrp(STDIN_FILENO, getpid());
        struct sigaction byDefault {};
        byDefault.sa_handler = SIG_DFL;
        sigaction(SIGTTOU, &byDefault, nullptr);
        execve(argv[0], argv, envp);
        _exit(127);
    }
    if (job < 0)
        _exit(126);
    setpgid(job, job);
    int status = 0;
    for (;;) {
        if (waitpid(job, &status, WUNTRACED) < 0)
            _exit(126);
        if (!WIFSTOPPED(status))
            break;
        tcsetpgrp(STDIN_FILENO, getpgrp());
        const char* said = WSTOPSIG(status) == SIGTSTP ? "\n[stopped]\n" : "\n[stopped by another signal]\n";
        [[maybe_unused]] const ssize_t n = write(STDOUT_FILENO, said, std::strlen(said));
        char byte = 0;
        while (read(STDIN_FILENO, &byte, 1) == 1 && byte != '\n') {}
        tcsetpgrp(STDIN_FILENO, job);
        kill(-job, SIGCONT);
    }
    _exit(WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
}

// `torvane --work-once --account demo01 --password-stdin` at a terminal of
// its own, which the test reads and types into, started by the stand-in for
// the shell.
class TerminalJob {
public:
    TerminalJob(const QString& program, const QProcessEnvironment& environment)
    {
        const QByteArray path = QFile::encodeName(program);
        std::vector<QByteArray> variables;
        for (const QString& variable : environment.toStringList())
            variables.push_back(variable.toLocal8Bit());
        std::vector<char*> envp;
        for (QByteArray& variable : variables)
            envp.push_back(variable.data());
        envp.push_back(nullptr);
        const char* argv[] = {path.constData(), "--work-once", "--account", "demo01", "--password-stdin", nullptr};
        m_shell = forkpty(&m_terminal, nullptr, nullptr, nullptr);
        if (m_shell == 0)
            StandInForTheShell(const_cast<char* const*>(argv), envp.data());
    }
    ~TerminalJob()
    {
        if (m_shell > 0 && !m_ended) {
            kill(m_shell, SIGKILL);
            waitpid(m_shell, nullptr, 0);
        }
        // The terminal hangs up: a job still there ends.
        if (m_terminal >= 0)
            close(m_terminal);
    }
    TerminalJob(const TerminalJob&) = delete;
    TerminalJob& operator=(const TerminalJob&) = delete;

    bool started() const { return m_shell > 0; }

    // Everything the terminal has shown.
    const QByteArray& shown() const { return m_shown; }

    // Whether the terminal echoes what is typed.
    bool echoes() const
    {
        termios settings{};
        return tcgetattr(m_terminal, &settings) == 0 && (settings.c_lflag & ECHO);
    }

    // Reads what the terminal shows until done() or the deadline.
    bool waitUntil(const std::function<bool()>& done, const QDeadlineTimer& deadline)
    {
        while (!done()) {
            if (deadline.hasExpired())
                return false;
            readShown(50);
        }
        return true;
    }

    // Until the prompt has been shown count times, with the echo off.
    bool waitForPrompt(qsizetype count, const QDeadlineTimer& deadline)
    {
        return waitUntil([&] { return m_shown.count("密码：") >= count && !echoes(); }, deadline);
    }

    void type(const QByteArray& keys)
    {
        ASSERT_EQ(write(m_terminal, keys.constData(), std::size_t(keys.size())), keys.size());
    }

    // Sends signal to the job in the terminal's foreground.
    void signalJob(int signal)
    {
        const pid_t job = tcgetpgrp(m_terminal);
        ASSERT_GT(job, 1) << "no job in the terminal's foreground";
        kill(-job, signal);
    }

    // The stand-in shell's exit code; nothing when it did not end in time.
    std::optional<int> waitForEnd(const QDeadlineTimer& deadline)
    {
        int status = 0;
        while (!m_ended) {
            m_ended = waitpid(m_shell, &status, WNOHANG) == m_shell;
            if (!m_ended && deadline.hasExpired())
                return std::nullopt;
            if (!m_ended)
                readShown(20);
        }
        readShown(0);
        if (!WIFEXITED(status))
            return std::nullopt;
        return WEXITSTATUS(status);
    }

private:
    void readShown(int waitMs)
    {
        pollfd in{m_terminal, POLLIN, 0};
        if (poll(&in, 1, waitMs) <= 0)
            return;
        char buffer[256];
        const ssize_t n = read(m_terminal, buffer, sizeof buffer);
        if (n > 0)
            m_shown.append(buffer, n);
        else
            QThread::msleep(std::max(waitMs, 1));
    }

    int m_terminal = -1;
    pid_t m_shell = -1;
    bool m_ended = false;
    QByteArray m_shown;
};

// Whatever ends the run at the password prompt of a terminal (Ctrl+C, the
// terminal closing, being told to end) ends it as it ends any program, and
// leaves the terminal echoing what is typed, as it found it.
TEST_F(WorkOnceProcessTest, EndingTheRunAtThePasswordPromptLeavesTheEchoOn)
{
    struct Ending {
        const char* what;
        QByteArray typed; // empty: the signal is sent
        int signal;
    };
    const Ending endings[] = {
        {"Ctrl+C", "\x03", SIGINT},
        {"SIGHUP, as when the terminal closes", {}, SIGHUP},
        {"told to end", {}, SIGTERM},
    };
    for (const Ending& ending : endings) {
        SCOPED_TRACE(ending.what);
        TerminalJob job(m_program, environment());
        ASSERT_TRUE(job.started()) << "no terminal to run in";
        const QDeadlineTimer deadline(20000);
        ASSERT_TRUE(job.waitForPrompt(1, deadline))
            << "no prompt with the echo off; the terminal showed: " << job.shown().toStdString();
        if (ending.typed.isEmpty())
            job.signalJob(ending.signal);
        else
            job.type(ending.typed);

        const std::optional<int> code = job.waitForEnd(deadline);
        ASSERT_TRUE(code) << "the run did not end";
        EXPECT_EQ(*code, 128 + ending.signal) << "not ended by the signal";
        EXPECT_TRUE(job.echoes()) << "the terminal was left without its echo";
    }
    EXPECT_TRUE(requests().empty());
}

// Ctrl+Z at the password prompt stops the run with the terminal echoing, for
// the shell; going on (fg), the echo is off again and the prompt asks again,
// and the password typed then is read whole and never shown.
TEST_F(WorkOnceProcessTest, CtrlZAtThePasswordPromptEchoesWhileStoppedAndAsksAgainAfter)
{
    TerminalJob job(m_program, environment());
    ASSERT_TRUE(job.started()) << "no terminal to run in";
    const QDeadlineTimer deadline(30000);
    ASSERT_TRUE(job.waitForPrompt(1, deadline))
        << "no prompt with the echo off; the terminal showed: " << job.shown().toStdString();

    job.type("\x1a");
    ASSERT_TRUE(job.waitUntil([&] { return job.shown().contains("[stopped"); }, deadline))
        << "Ctrl+Z did not stop the run; the terminal showed: " << job.shown().toStdString();
    EXPECT_FALSE(job.shown().contains("[stopped by another signal]")) << job.shown().toStdString();
    EXPECT_TRUE(job.echoes()) << "the terminal was left without its echo while the run is stopped";

    const qsizetype stopped = job.shown().size();
    job.type("\n");
    ASSERT_TRUE(job.waitForPrompt(2, deadline))
        << "no prompt again with the echo off; the terminal showed: " << job.shown().toStdString();
    EXPECT_TRUE(job.shown().mid(stopped).contains("密码："));

    const qsizetype asked = job.shown().size();
    job.type("Zq7wrong\n");
    const std::optional<int> code = job.waitForEnd(deadline);
    ASSERT_TRUE(code) << "the run did not end; the terminal showed: " << job.shown().toStdString();
    EXPECT_EQ(*code, 5) << job.shown().toStdString();
    EXPECT_FALSE(job.shown().mid(asked).contains("Zq7")) << "the password was shown: " << job.shown().toStdString();
    EXPECT_TRUE(job.echoes());

    EXPECT_EQ(requests(), (std::vector{Endpoint::Version, Endpoint::Login}));
    const auto log = m_server.requests();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[1].query.at("SeoPass"), "Zq7wrong");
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
