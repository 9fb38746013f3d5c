// The real program signing in: only then does it load the browser engine,
// with the OpenGL context the engine shares, and the panel browser signs in
// to the service's pages.
#include "devserver/DevServer.h"
#include "tests/support/ProgramWindows.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QThread>
#include <QUrl>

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

// Every file under folder, at any depth, hidden ones too.
QStringList filesUnder(const QString& folder)
{
    QStringList files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next();
    return files;
}

// The pieces of password four characters long, as typed and as an address
// carries them.
QList<QByteArray> piecesOf(const QString& password)
{
    QList<QByteArray> pieces;
    for (qsizetype i = 0; i + 4 <= password.size(); ++i) {
        const QString piece = password.mid(i, 4);
        pieces << piece.toUtf8() << QUrl::toPercentEncoding(piece)
               << QUrl::toPercentEncoding(piece).replace("%20", "+");
    }
    return pieces;
}

} // namespace

// A password with a blank, "&" and "%", with every debug line on: no piece
// of it is written to any file under the program's home, nor to its output.
// A panel page writing to its console cannot make a line of the log look
// like the program's own.
TEST(ProgramBrowserTest, NoPieceOfThePasswordIsWrittenAndAPageCannotShapeTheLog)
{
    ASSERT_FALSE(qEnvironmentVariableIsEmpty("DISPLAY")) << "this test needs a display";
    const QString password = QStringLiteral("Qz7 kXv&Rw%p");
    devserver::DevServer server;
    server.addAccount({"secr01", password.toStdString(), "secr01.com", "secr01@example.com", "1", {}, {"词"}});
    server.scriptNext(devserver::Endpoint::KeywordPage,
                      devserver::Scripted::text("<html><body>关键词<script>console.error('first line\\n"
                                                "2026-01-01T09:00:00.000 warning torvane.keyring: FORGED LINE');"
                                                "</script></body></html>"));
    ASSERT_TRUE(server.start()) << "the stand-in service did not start";
    QTemporaryDir runtime, home, output;
    ASSERT_TRUE(runtime.isValid() && home.isValid() && output.isValid());
    QFile::setPermissions(runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    QProcessEnvironment env = programEnvironment(server, runtime);
    env.insert(QStringLiteral("HOME"), home.path());
    for (const char* name : {"XDG_STATE_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME"})
        env.remove(QString::fromLatin1(name));
    env.insert(QStringLiteral("QT_LOGGING_RULES"),
               QStringLiteral("torvane.*.debug=true;qt.webenginecontext.info=false"));
    QProcess program;
    program.setProcessEnvironment(env);
    program.setStandardOutputFile(output.filePath(QStringLiteral("stdout.txt")));
    const QString errors = output.filePath(QStringLiteral("stderr.txt"));
    program.setStandardErrorFile(errors);
    QTemporaryDir folder;
    const QString copy = copyOfTheProgram(QStringLiteral(TORVANE_EXECUTABLE), folder.path());
    ASSERT_FALSE(copy.isEmpty()) << "cannot copy the program";
    program.start(copy, {});
    ASSERT_TRUE(program.waitForStarted(10000));

    const QString login = windowOf(program.processId(), LoginTitle);
    ASSERT_FALSE(login.isEmpty()) << "no login window";
    xdotool({"windowfocus", "--sync", login});
    xdotool({"type", "--delay", "20", "secr01"});
    xdotool({"key", "Tab"});
    xdotool({"type", "--delay", "20", password});
    xdotool({"key", "Return"});
    const QString work = windowOf(program.processId(), WorkTitle);
    ASSERT_FALSE(work.isEmpty()) << "no work window after signing in";
    ASSERT_TRUE(requested(server, devserver::Endpoint::PanelLogin, program)) << endpointsSeen(server);
    xdotool({"windowfocus", "--sync", work});
    xdotool({"key", "--delay", "50", "ctrl+Next"}); // 关键词管理
    ASSERT_TRUE(requested(server, devserver::Endpoint::KeywordPage, program)) << endpointsSeen(server);
    // The page's console line is in the log file once the program has written it there.
    const QString logFile = home.filePath(QStringLiteral(".local/state/Torvane/torvane.log"));
    QDeadlineTimer deadline(30000);
    while (!readAll(logFile).contains("FORGED LINE") && !deadline.hasExpired() && program.state() == QProcess::Running)
        QThread::msleep(100);
    ASSERT_EQ(program.state(), QProcess::Running) << "the program ended: " << readAll(errors).toStdString();
    endProgram(program);

    const auto logins = server.requests();
    ASSERT_TRUE(std::any_of(logins.begin(), logins.end(),
                            [&](const devserver::LoggedRequest& r) {
                                return r.endpoint == devserver::Endpoint::PanelLogin && r.query.count("SeoPass")
                                    && r.query.at("SeoPass") == password.toStdString();
                            }))
        << "the password never reached the service: " << endpointsSeen(server);

    const QStringList files = filesUnder(home.path()) + filesUnder(output.path());
    ASSERT_TRUE(files.contains(logFile)) << files.join(u'\n').toStdString();
    for (const QString& file : files) {
        const QByteArray bytes = readAll(file);
        for (const QByteArray& piece : piecesOf(password))
            EXPECT_FALSE(bytes.contains(piece)) << file.toStdString() << " holds " << piece.toStdString();
    }
    EXPECT_EQ(QFileInfo(logFile).permissions() & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());

    // The page's words are one line, in the page's own category.
    const QByteArray log = readAll(logFile);
    EXPECT_TRUE(log.contains("info torvane.page: error at ")) << log.toStdString();
    EXPECT_TRUE(log.contains("first line\\n2026-01-01T09:00:00.000 warning torvane.keyring: FORGED LINE"))
        << log.toStdString();
    for (const QByteArray& line : log.split('\n'))
        EXPECT_FALSE(line.startsWith("2026-01-01T09:00:00.000")) << line.toStdString();
}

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
    QTemporaryDir folder;
    const QString copy = copyOfTheProgram(QStringLiteral(TORVANE_EXECUTABLE), folder.path());
    ASSERT_FALSE(copy.isEmpty()) << "cannot copy the program";
    program.start(copy, {});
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
    env.insert(QStringLiteral("QT_LOGGING_RULES"),
               QStringLiteral("qt.webenginecontext.info=false;torvane.browser.debug=true"));
    env.insert(QStringLiteral("QTWEBENGINE_CHROMIUM_FLAGS"),
               QStringLiteral("--disable-background-networking --disable-component-update --no-first-run"));
    QProcess program;
    program.setProcessEnvironment(env);
    program.setStandardOutputFile(QProcess::nullDevice());
    const QString errors = runtime.filePath(QStringLiteral("stderr.txt"));
    program.setStandardErrorFile(errors);
    QTemporaryDir folder;
    const QString copy = copyOfTheProgram(QStringLiteral(TORVANE_EXECUTABLE), folder.path());
    ASSERT_FALSE(copy.isEmpty()) << "cannot copy the program";
    program.start(copy, {});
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
