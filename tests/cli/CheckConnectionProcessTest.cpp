// The real `torvane --check-connection` against the stand-in service: with
// the environment's proxy (the service named by a host only the proxy
// knows), directly, through a proxy that wants a sign-in, and with the
// service down.
#include "devserver/DevServer.h"
#include "tests/support/ForwardProxy.h"

#include "tests/support/QStringPrinter.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

namespace {

using namespace torvane;
using torvane::testing::ForwardProxy;

// exitCode stays -1 unless the program ends normally, so a hang, a crash or a failed start can't
// pass for any of the exit codes the tests expect (0, 1 and 3).
struct Result {
    int exitCode = -1;
    QString out;
    QString err;
};

class CheckConnectionProcessTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure here makes GoogleTest skip the test body, so no test runs against a
        // service or proxy that isn't listening.
        ASSERT_TRUE(m_server.start()) << "the stand-in service did not start";
        m_proxy.serve("service.test");
        ASSERT_TRUE(m_proxy.start()) << "the test proxy could not listen on 127.0.0.1";
    }

    // Runs the program once and blocks until it ends. With httpProxy empty the child gets no
    // http_proxy at all, rather than an empty one.
    Result check(const QString& serviceRoot, const QString& httpProxy = {})
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The child inherits the rest of this environment. Left in place, a proxy, an exception
        // list or a desktop session of the machine running the tests could choose the route and
        // change the reported source of the settings. The removal comes before the insert below,
        // which would otherwise be undone.
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "http_proxy", "HTTP_PROXY", "no_proxy", "NO_PROXY",
                                 "DESKTOP_SESSION", "GNOME_DESKTOP_SESSION_ID", "KDE_FULL_SESSION"})
            env.remove(QString::fromLatin1(name));
        if (!httpProxy.isEmpty())
            env.insert(QStringLiteral("http_proxy"), httpProxy);
        env.insert(QStringLiteral("TORVANE_SERVICE_ROOT"), serviceRoot);
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(TORVANE_EXECUTABLE), {QStringLiteral("--check-connection")});
        Result r;
        if (!p.waitForFinished(90000)) {
            p.kill();
            // Reaps the killed child before QProcess is destroyed; the caller gets the untouched
            // Result.
            p.waitForFinished();
            return r;
        }
        r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        r.out = QString::fromUtf8(p.readAllStandardOutput());
        r.err = QString::fromUtf8(p.readAllStandardError());
        return r;
    }

    // The .test domain is reserved and has no public DNS entry, so an answer under this name shows
    // that the request went through the proxy.
    QString proxiedRoot() const { return QStringLiteral("http://service.test:%1/").arg(m_server.port()); }

    // GoogleTest builds a new fixture for each test, so a stopped server or a required sign-in
    // doesn't carry over to the next one.
    devserver::DevServer m_server;
    ForwardProxy m_proxy;
};

TEST_F(CheckConnectionProcessTest, ThroughTheEnvironmentsProxy)
{
    const Result r = check(proxiedRoot(), m_proxy.address());
    EXPECT_EQ(r.exitCode, 0) << r.out.toStdString() << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("服务地址：%1\n").arg(proxiedRoot()))) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("代理：%1\n").arg(m_proxy.address()))) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("代理设置来自：环境变量"))) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("结果：服务已回答（HTTP 200）：“1.0.1.120704”"))) << r.out.toStdString();
}

TEST_F(CheckConnectionProcessTest, DirectlyWithoutAProxy)
{
    const Result r = check(QString::fromStdString(m_server.serviceRoot()));
    EXPECT_EQ(r.exitCode, 0) << r.out.toStdString() << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("代理：直接连接（不经过代理）\n"))) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("代理设置来自：没有任何代理设置\n"))) << r.out.toStdString();
}

TEST_F(CheckConnectionProcessTest, AProxySignInIsUsedAndNeverShown)
{
    m_proxy.requireBasic("office", "s3cret");
    const Result r = check(proxiedRoot(), m_proxy.address(QStringLiteral("office:s3cret")));
    EXPECT_EQ(r.exitCode, 0) << r.out.toStdString() << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("office:***@"))) << r.out.toStdString();
    EXPECT_FALSE((r.out + r.err).contains(QStringLiteral("s3cret")));

    // The proxy still demands the sign-in, but this address carries none: the 407 gives exit code
    // 1, unlike the 3 for no answer at all.
    const Result refused = check(proxiedRoot(), m_proxy.address());
    EXPECT_EQ(refused.exitCode, 1) << refused.out.toStdString();
    EXPECT_TRUE(refused.out.contains(QStringLiteral("HTTP 407"))) << refused.out.toStdString();
}

TEST_F(CheckConnectionProcessTest, TheServiceDown)
{
    // Read while the server runs, so the address names the port that is closed next; curl's error
    // 7 is a failed connect.
    const QString root = QString::fromStdString(m_server.serviceRoot());
    m_server.stop();
    const Result r = check(root);
    EXPECT_EQ(r.exitCode, 3) << r.out.toStdString() << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("结果：没有收到回答：curl error 7"))) << r.out.toStdString();
}

} // namespace
