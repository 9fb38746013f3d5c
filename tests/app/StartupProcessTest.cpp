// Copies of the real program started side by side on one display: the
// second copy is refused with its message box unless started with "r".
#include "tests/support/ProgramWindows.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QThread>

#include <memory>

namespace {

using torvane::testing::copyOfTheProgram;
using torvane::testing::endProgram;
using torvane::testing::LoginTitle;
using torvane::testing::memoryMap;
using torvane::testing::windowOf;
using torvane::testing::xdotool;

int visibleWindowsNamed(const QString& title)
{
    // xdotool reads the name as a regular expression; the anchors keep out windows whose title
    // merely contains this text.
    const QString ids = xdotool({"search", "--onlyvisible", "--name", "^" + title + "$"});
    // Splitting an empty string still yields one element, so no match needs its own 0; ids
    // "12\n34" count as 2.
    return ids.isEmpty() ? 0 : int(ids.split(u'\n').size());
}

bool waitForWindows(const QString& title, int count, int timeoutMs = 20000)
{
    QDeadlineTimer deadline(timeoutMs);
    // Waits for the exact number, not for at least that many, so a count of 0 waits for windows to
    // go.
    while (visibleWindowsNamed(title) != count) {
        if (deadline.hasExpired())
            return false;
        QThread::msleep(100);
    }
    return true;
}

// The box is found by this title across the whole display, so no other window there may bear it.
const QString RefusalTitle = QStringLiteral("提示");

class StartupProcessTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(qEnvironmentVariableIsEmpty("DISPLAY")) << "these tests need a display";
        ASSERT_EQ(QProcess::execute(QStringLiteral("xdotool"), {"version"}), 0) << "xdotool is missing";
        ASSERT_TRUE(m_runtime.isValid());
        QFile::setPermissions(m_runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        ASSERT_EQ(visibleWindowsNamed(LoginTitle), 0) << "another login window is already on this display";
        ASSERT_TRUE(m_folder.isValid());
        m_program = copyOfTheProgram(QStringLiteral(TORVANE_EXECUTABLE), m_folder.path());
        ASSERT_FALSE(m_program.isEmpty()) << "cannot copy the program";
    }

    // With logLines, the program's debug lines of the window flow are kept
    // in the process's standard error, to be read; otherwise they pass on.
    std::unique_ptr<QProcess> start(const QStringList& arguments, bool logLines = false)
    {
        auto p = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // A runtime folder of this test's own holds the instance lock; the
        // service is never reached, so any local root will do.
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_runtime.path());
        env.insert(QStringLiteral("TORVANE_SERVICE_ROOT"), QStringLiteral("http://127.0.0.1:9/"));
        env.insert(QStringLiteral("TORVANE_SEARCH_ROOT"), QStringLiteral("http://127.0.0.1:9/search/"));
        env.insert(QStringLiteral("TORVANE_SITE_URL"), QStringLiteral("http://127.0.0.1:9/site/"));
        env.insert(QStringLiteral("XDG_STATE_HOME"), m_runtime.filePath(QStringLiteral("state")));
        if (logLines)
            env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("torvane.cycle.debug=true"));
        p->setProcessEnvironment(env);
        p->setProcessChannelMode(logLines ? QProcess::SeparateChannels : QProcess::ForwardedErrorChannel);
        p->start(m_program, arguments);
        EXPECT_TRUE(p->waitForStarted(10000));
        return p;
    }

    QTemporaryDir m_runtime;
    // The copy of the program every start runs, and its folder.
    QTemporaryDir m_folder;
    QString m_program;
};

} // namespace

TEST_F(StartupProcessTest, ASecondCopyIsRefusedUnlessStartedWithR)
{
    auto first = start({});
    ASSERT_TRUE(waitForWindows(LoginTitle, 1)) << "the first copy showed no login window";

    for (const QStringList& arguments : {QStringList{}, QStringList{"R"}, QStringList{"r", "x"}}) {
        auto refused = start(arguments);
        ASSERT_TRUE(waitForWindows(RefusalTitle, 1)) << "no refusal box for: " << arguments.join(' ').toStdString();
        const QString box = xdotool({"search", "--onlyvisible", "--name", "^" + RefusalTitle + "$"});
        // The key below goes to whichever window has the focus; --sync holds until the focus has
        // really moved to the box.
        xdotool({"windowfocus", "--sync", box});
        xdotool({"key", "Return"});
        ASSERT_TRUE(refused->waitForFinished(15000)) << "the refused copy did not end";
        EXPECT_EQ(refused->exitCode(), 0);
        // The one window left is the first copy's, which runs through all the rounds.
        EXPECT_EQ(visibleWindowsNamed(LoginTitle), 1) << "a refused copy showed a window";
    }

    auto withR = start({"r"});
    EXPECT_TRUE(waitForWindows(LoginTitle, 2)) << "a copy started with r did not show its own login window";
    EXPECT_EQ(visibleWindowsNamed(RefusalTitle), 0);
    endProgram(*withR);
    endProgram(*first);
    // The next test's SetUp fails if a login window is still on the display.
    EXPECT_TRUE(waitForWindows(LoginTitle, 0));
}

// After the refusal box's OK, the copy that runs is asked for its window and
// brings it to the front.
TEST_F(StartupProcessTest, ARefusedCopyBringsTheRunningCopysWindowToTheFront)
{
    auto first = start({}, true);
    // The running copy must be up before the second starts, or the two could race for the lock.
    const QString login = windowOf(first->processId(), LoginTitle);
    ASSERT_FALSE(login.isEmpty()) << "the first copy showed no login window";

    auto refused = start({});
    ASSERT_TRUE(waitForWindows(RefusalTitle, 1));
    const QString box = xdotool({"search", "--onlyvisible", "--name", "^" + RefusalTitle + "$"});
    xdotool({"windowfocus", "--sync", box});
    xdotool({"key", "Return"});
    ASSERT_TRUE(refused->waitForFinished(15000)) << "the refused copy did not end";

    QString log;
    QDeadlineTimer deadline(15000);
    while (!log.contains(QStringLiteral("brought to the front")) && !deadline.hasExpired()) {
        // No event loop runs here, so this call is what moves the pipe's data. Its result is
        // ignored: it answers for standard output, the current read channel, while standard error
        // is gathered as well.
        first->waitForReadyRead(100);
        log += QString::fromUtf8(first->readAllStandardError());
    }
    // The loop's shorter phrase ends this text, so once it has arrived the words before it are in
    // the log too.
    EXPECT_TRUE(log.contains(QStringLiteral("another copy asked for the window: brought to the front")))
        << "the running copy was not asked for its window; it logged:\n"
        << log.toStdString();
    EXPECT_EQ(visibleWindowsNamed(LoginTitle), 1);
    endProgram(*first);
}

TEST_F(StartupProcessTest, TheLoginWindowRunsWithoutTheBrowserEngineOpenGLLibcurlLibproxyOrTheKeyring)
{
    auto p = start({});
    ASSERT_TRUE(waitForWindows(LoginTitle, 1));
    const QByteArray mapped = memoryMap(p->processId());
    ASSERT_FALSE(mapped.isEmpty()) << "cannot read the program's memory map";
    EXPECT_FALSE(mapped.contains("libQt6WebEngine")) << "the browser engine is loaded before sign-in";
    EXPECT_FALSE(mapped.contains("libtorvane-browser")) << "the browser library is loaded before sign-in";
    EXPECT_FALSE(mapped.contains("libcurl")) << "libcurl is loaded before anything is fetched";
    EXPECT_FALSE(mapped.contains("libproxy")) << "libproxy is loaded before anything is fetched";
    // No account is remembered here, so no password is read.
    EXPECT_FALSE(mapped.contains("libqt6keychain")) << "QtKeychain is loaded before a password is read or kept";
    EXPECT_FALSE(mapped.contains("libtorvane-keychain")) << "the keyring library is loaded before it is needed";
    // An OpenGL context brings its vendor's GLX library (libGLX_mesa, ...).
    EXPECT_FALSE(mapped.contains("libGLX_")) << "an OpenGL driver is loaded before sign-in";
    EXPECT_TRUE(mapped.contains("libQt6Widgets")) << "not the program's memory map";
    endProgram(*p);
}

// The desktop gets the program's icon with the login window, in every size
// the windows name.
TEST_F(StartupProcessTest, TheLoginWindowCarriesTheProgramsIcon)
{
    auto p = start({});
    const QString window = windowOf(p->processId(), LoginTitle);
    ASSERT_FALSE(window.isEmpty());
    QString icon;
    // The icon may be set after the window appears, so the property is read again every 100 ms;
    // one size found ends the wait, and the full set is checked below.
    for (QDeadlineTimer deadline(10000); !deadline.hasExpired(); QThread::msleep(100)) {
        QProcess xprop;
        xprop.start(QStringLiteral("xprop"), {"-id", window, "_NET_WM_ICON"});
        ASSERT_TRUE(xprop.waitForFinished(10000)) << "xprop did not answer";
        icon = QString::fromUtf8(xprop.readAllStandardOutput());
        if (icon.contains(QStringLiteral("Icon (")))
            break;
    }
    // arg() fills both places marked %1: 16 gives "Icon (16 x 16)".
    for (const int side : {16, 24, 32, 48, 64})
        EXPECT_TRUE(icon.contains(QStringLiteral("Icon (%1 x %1)").arg(side)))
            << side << " pixels missing; xprop says:\n"
            << icon.left(300).toStdString();
    endProgram(*p);
}

TEST_F(StartupProcessTest, ACopyThatWasKilledDoesNotBlockTheNextStart)
{
    auto first = start({});
    ASSERT_TRUE(waitForWindows(LoginTitle, 1));
    // A killed process runs no cleanup, so whatever it held or left in the runtime folder stays as
    // it was at that moment.
    first->kill();
    first->waitForFinished(10000);
    // The dead copy's window must be gone first, or the wait for one window below could be met by
    // it instead of the new copy's.
    ASSERT_TRUE(waitForWindows(LoginTitle, 0));

    auto next = start({});
    EXPECT_TRUE(waitForWindows(LoginTitle, 1)) << "the lock of the killed copy blocked the next start";
    EXPECT_EQ(visibleWindowsNamed(RefusalTitle), 0);
    endProgram(*next);
}
