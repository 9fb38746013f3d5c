#pragma once

// The listener of the running copy and what a second copy, or any program of
// the user's, sends it; each system's channel has a test file of its own
// (FrontRequestPosixTest.cpp, FrontRequestWin32Test.cpp).
#include "platform/instance/FrontRequest.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTemporaryDir>

#include <atomic>
#include <functional>
#include <thread>

namespace torvane::testing {

// sendBytes connects as any program of the user's may, writes bytes and
// goes; true when it could connect. The listener may close a connection that
// sends more than the message before all of it is written. One per system.
bool sendBytes(const QString& name, const QByteArray& bytes);

class FrontRequestTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        m_socket = platform::FrontRequestSocketPath(m_folder.filePath(QStringLiteral("torvane.lock")));
    }

    // Lets the listener run until it has seen count requests, or a deadline.
    bool waitForRequests(int count)
    {
        QDeadlineTimer deadline(10000);
        while (m_requests < count && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        return m_requests == count;
    }

    // Runs send on a thread of its own, as a second copy is a process of its
    // own, while the listener's thread goes on (on Windows a pipe's writer
    // waits for its reader). Its result.
    bool sendAside(const std::function<bool()>& send)
    {
        std::atomic<int> result{-1};
        std::thread sender([&] { result = send() ? 1 : 0; });
        QDeadlineTimer deadline(15000);
        while (result < 0 && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        sender.join();
        return result == 1;
    }

    bool sendRequest()
    {
        return sendAside([this] { return platform::SendFrontRequest(m_socket); });
    }

    bool sendRaw(const QByteArray& bytes)
    {
        return sendAside([&] { return sendBytes(m_socket, bytes); });
    }

    QTemporaryDir m_folder;
    QString m_socket;
    int m_requests = 0;
    platform::FrontRequestListener m_listener{[this] { ++m_requests; }};
};

} // namespace torvane::testing
