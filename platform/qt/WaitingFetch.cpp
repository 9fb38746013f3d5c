#include "platform/qt/WaitingFetch.h"

#include "platform/qt/FetchWait.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>

#include <atomic>
#include <thread>

namespace torvane::platform {

WaitingFetch::WaitingFetch(std::unique_ptr<HttpFetch> inner) : m_inner(std::move(inner)) {}

WaitingFetch::~WaitingFetch() = default;

QString WaitingFetch::openUrl(const QString& url)
{
    const QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() != app->thread())
        return m_inner->openUrl(url);

    QEventLoop loop;
    QString body;
    std::atomic<bool> done = false;
    std::thread worker([&] {
        try {
            body = m_inner->openUrl(url);
        } catch (...) {
            body.clear(); // a fetch that fails is the empty reply
        }
        done = true;
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    {
        const FetchWait wait;
        // Paints, expose events and the window manager's pings are handled;
        // the toolkit keeps the user's input back until the wait is over.
        while (!done)
            loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    worker.join();
    return body;
}

void WaitingFetch::cancel()
{
    m_inner->cancel();
}

} // namespace torvane::platform
