// The real program signing in: only then does it load the browser engine,
// with the OpenGL context the engine shares, and the panel browser signs in
// to the service's pages.
#include "devserver/DevServer.h"
#include "tests/support/ProgramWindows.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>

using namespace torvane;
using namespace torvane::testing;

namespace {

// The panel sign-in as the browser engine sends it (the engine, not libcurl,
// asks for Chinese pages).
bool panelSignInByTheEngine(const devserver::DevServer& server)
{
    const auto requests = server.requests();
    return std::any_of(requests.begin(), requests.end(), [](const devserver::LoggedRequest& r) {
        return r.endpoint == devserver::Endpoint::PanelLogin && r.acceptLanguage.rfind("zh-CN", 0) == 0;
    });
}

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

std::string endpointsSeen(const devserver::DevServer& server)
{
    std::string seen;
    for (const devserver::LoggedRequest& r : server.requests())
        seen += r.target + " [" + r.acceptLanguage + "]\n";
    return seen;
}

// The program's environment: its own runtime folder, the stand-in service.
QProcessEnvironment programEnvironment(const devserver::DevServer& server, const QTemporaryDir& runtime)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    env.insert(QStringLiteral("TORVANE_SERVICE_ROOT"), QString::fromStdString(server.serviceRoot()));
    env.insert(QStringLiteral("TORVANE_SEARCH_ROOT"), QString::fromStdString(server.searchRoot()));
    env.insert(QStringLiteral("TORVANE_SITE_URL"), QString::fromStdString(server.siteUrl()));
    return env;
}

// Waits until the stand-in service has had a request to endpoint (or the
// program has ended, or 30 s have passed).
bool requested(const devserver::DevServer& server, devserver::Endpoint endpoint, const QProcess& program,
               int timeoutMs = 30000)
{
    QDeadlineTimer deadline(timeoutMs);
    while (server.count(endpoint) == 0 && !deadline.hasExpired() && program.state() == QProcess::Running)
        QThread::msleep(50);
    return server.count(endpoint) > 0;
}

} // namespace

// By keyboard alone, as a user without a mouse: sign in, open a panel tab,
// Tab and Space about the window; no work run starts on the hidden work page.
// Back on the work page, Tab and Space start one.
TEST(ProgramBrowserTest, KeysOnAPanelTabNeverStartAWorkRunOnTheHiddenPage)
{
    ASSERT_FALSE(qEnvironmentVariableIsEmpty("DISPLAY")) << "this test needs a display";
    devserver::DevServer server;
    ASSERT_TRUE(server.start()) << "the stand-in service did not start";
    QTemporaryDir runtime;
    ASSERT_TRUE(runtime.isValid());
    QFile::setPermissions(runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QProcess program;
    program.setProcessEnvironment(programEnvironment(server, runtime));
    program.setStandardOutputFile(QProcess::nullDevice());
    program.setStandardErrorFile(QProcess::nullDevice());
    program.start(QStringLiteral(TORVANE_EXECUTABLE), {});
    ASSERT_TRUE(program.waitForStarted(10000));

    const QString login = windowOf(program.processId(), LoginTitle);
    ASSERT_FALSE(login.isEmpty()) << "no login window";
    xdotool({"windowfocus", "--sync", login});
    xdotool({"type", "--delay", "20", "demo01"});
    xdotool({"key", "Tab"});
    xdotool({"type", "--delay", "20", "demo01pass"});
    xdotool({"key", "Return"});
    const QString work = windowOf(program.processId(), WorkTitle);
    ASSERT_FALSE(work.isEmpty()) << "no work window after signing in";
    ASSERT_TRUE(requested(server, devserver::Endpoint::PanelLogin, program)) << endpointsSeen(server);
    xdotool({"windowfocus", "--sync", work});

    // 关键词管理 by Ctrl+PgDn; then Tab and Space round the window and into the page.
    xdotool({"key", "--delay", "50", "ctrl+Next"});
    ASSERT_TRUE(requested(server, devserver::Endpoint::KeywordPage, program)) << endpointsSeen(server);
    xdotool({"key", "--delay", "100", "Tab", "space", "Tab", "space", "Tab", "space", "Tab", "space", "Tab", "space"});
    // The next tab shows that the keys have all been taken.
    xdotool({"key", "--delay", "50", "ctrl+Next"});
    ASSERT_TRUE(requested(server, devserver::Endpoint::AccountPage, program)) << endpointsSeen(server);
    // A run asks the service for work 6 s after its start.
    EXPECT_FALSE(requested(server, devserver::Endpoint::WorkPoll, program, 8000))
        << "a work run started on the hidden work page";
    ASSERT_EQ(program.state(), QProcess::Running);

    // Back on 工作中心 (Ctrl+PgUp twice), Tab from the tab strip to 开 始, Space: a run.
    xdotool({"key", "--delay", "100", "ctrl+Prior", "ctrl+Prior", "Tab", "space"});
    EXPECT_TRUE(requested(server, devserver::Endpoint::WorkPoll, program))
        << "Tab and Space on the work page started no run";
    endProgram(program);
}

TEST(ProgramBrowserTest, AfterSignInTheEngineLoadsAndThePanelBrowserSignsIn)
{
    ASSERT_FALSE(qEnvironmentVariableIsEmpty("DISPLAY")) << "this test needs a display";
    devserver::DevServer server;
    ASSERT_TRUE(server.start()) << "the stand-in service did not start";
    QTemporaryDir runtime;
    ASSERT_TRUE(runtime.isValid());
    QFile::setPermissions(runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    QProcessEnvironment env = programEnvironment(server, runtime);
    // The engine draws with OpenGL here, as on a user's desktop (the test
    // session's flags turn that off for the other tests).
    env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("qt.webenginecontext.info=false;torvane.browser.debug=true"));
    env.insert(QStringLiteral("QTWEBENGINE_CHROMIUM_FLAGS"),
               QStringLiteral("--disable-background-networking --disable-component-update --no-first-run"));
    QProcess program;
    program.setProcessEnvironment(env);
    program.setStandardOutputFile(QProcess::nullDevice());
    const QString errors = runtime.filePath(QStringLiteral("stderr.txt"));
    program.setStandardErrorFile(errors);
    program.start(QStringLiteral(TORVANE_EXECUTABLE), {});
    ASSERT_TRUE(program.waitForStarted(10000));

    const QString login = windowOf(program.processId(), LoginTitle);
    ASSERT_FALSE(login.isEmpty()) << "no login window";
    EXPECT_FALSE(memoryMap(program.processId()).contains("libGLX_")) << "OpenGL is loaded before sign-in";
    xdotool({"windowfocus", "--sync", login});
    xdotool({"type", "--delay", "20", "demo03"});
    xdotool({"key", "Tab"});
    xdotool({"type", "--delay", "20", "demo03pass"});
    xdotool({"key", "Return"});
    ASSERT_FALSE(windowOf(program.processId(), WorkTitle).isEmpty()) << "no work window after signing in";

    QDeadlineTimer deadline(30000);
    while (!panelSignInByTheEngine(server) && !deadline.hasExpired() && program.state() == QProcess::Running)
        QThread::msleep(100);
    EXPECT_TRUE(panelSignInByTheEngine(server)) << "the panel browser did not sign in; requests:\n"
                                                << endpointsSeen(server);
    // The engine has shown the panel page once the program logs its load.
    const QByteArray loaded = "torvane.browser: load succeeded";
    deadline.setRemainingTime(30000);
    while (!readAll(errors).contains(loaded) && !deadline.hasExpired() && program.state() == QProcess::Running)
        QThread::msleep(100);
    EXPECT_TRUE(readAll(errors).contains(loaded)) << "the panel page never finished loading:\n"
                                                  << readAll(errors).toStdString();
    ASSERT_EQ(program.state(), QProcess::Running) << "the program ended after sign-in";
    const QByteArray mapped = memoryMap(program.processId());
    EXPECT_TRUE(mapped.contains("libQt6WebEngineCore")) << "the browser engine is not loaded after sign-in";
    EXPECT_TRUE(mapped.contains("libGLX_")) << "no OpenGL context after sign-in";

    endProgram(program);
    // Without the context it shares, the engine says so and draws without OpenGL.
    const QByteArray said = readAll(errors);
    EXPECT_FALSE(said.contains("OpenGL context creation failed")) << said.toStdString();
    EXPECT_FALSE(said.contains("initialized from a plugin")) << said.toStdString();
}
