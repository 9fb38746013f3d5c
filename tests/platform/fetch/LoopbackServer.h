#pragma once

#include <gtest/gtest.h>
#include <httplib.h>

#include <QString>

#include <chrono>
#include <thread>

namespace torvane::testing {

// An HTTP server on 127.0.0.1, on a free port. Add routes through http()
// before start(); it listens from start() until it is destroyed.
class LoopbackServer {
public:
    LoopbackServer() = default;
    ~LoopbackServer()
    {
        m_server.stop();
        if (m_thread.joinable())
            m_thread.join();
    }
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    httplib::Server& http() { return m_server; }

    // Fails the test (fatally) when the server cannot listen.
    void start()
    {
        m_port = m_server.bind_to_any_port("127.0.0.1");
        ASSERT_GT(m_port, 0) << "the test server could not bind a port on 127.0.0.1";
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!m_server.is_running() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ASSERT_TRUE(m_server.is_running()) << "the test server on port " << m_port << " did not start listening";
    }

    int port() const { return m_port; }
    // "http://127.0.0.1:<port>" followed by pathAndQuery.
    QString url(const QString& pathAndQuery) const
    {
        return QStringLiteral("http://127.0.0.1:%1").arg(m_port) + pathAndQuery;
    }

private:
    httplib::Server m_server;
    std::thread m_thread;
    int m_port = 0;
};

} // namespace torvane::testing
