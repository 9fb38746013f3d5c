#pragma once

#include <QEventLoop>
#include <QTimer>

#include <functional>
#include <utility>

namespace torvane::testing {

// Runs the event loop until condition holds or patience ms have passed; true
// when it held. (QTest::qWaitFor sleeps between passes, which slows the
// browser engine down tenfold.)
inline bool waitUntil(const std::function<bool()>& condition, int patience = 30000)
{
    if (condition())
        return true;
    QEventLoop loop;
    QTimer poll;
    bool checking = false; // condition may run an event loop of its own
    bool met = false;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (std::exchange(checking, true))
            return;
        met = condition();
        checking = false;
        if (met)
            loop.quit();
    });
    QTimer::singleShot(patience, &loop, &QEventLoop::quit);
    poll.start(20);
    loop.exec();
    return met || condition();
}

} // namespace torvane::testing
