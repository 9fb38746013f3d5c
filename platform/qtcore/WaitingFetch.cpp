#include "platform/qtcore/WaitingFetch.h"

#include "platform/Log.h"
#include "platform/qtcore/FetchWait.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>

#include <atomic>
#include <exception>
#include <thread>

namespace torvane::platform {

WaitingFetch::WaitingFetch(std::unique_ptr<HttpFetch> inner) : m_inner(std::move(inner))
{
}

WaitingFetch::~WaitingFetch() = default;

QString WaitingFetch::openUrl(const QString& url)
{
    const QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() != app->thread())
        return m_inner->openUrl(url);

    QEventLoop loop;
    QString body;
    std::atomic<bool> done = false;
    std::thread worker;
    const auto send = [&] {
        worker = std::thread([&] {
            try {
                body = m_inner->openUrl(url);
            } catch (const std::exception& e) {
                qCWarning(log::fetch) << "the request failed with an exception:" << e.what();
                body.clear(); // a fetch that fails is the empty reply
            } catch (...) {
                qCWarning(log::fetch) << "the request failed with an exception";
                body.clear();
            }
            done = true;
            QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
        });
    };
    {
        const FetchWait wait;
        // The request is sent from the wait's own event loop. Once the program
        // has been told to end, every event loop returns at once: then no new
        // request goes out.
        QMetaObject::invokeMethod(&loop, send, Qt::QueuedConnection);
        // Paints, expose events and the window manager's pings are handled;
        // the toolkit keeps the user's input back until the wait is over.
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    if (!worker.joinable()) {
        qCInfo(log::fetch) << "the program is ending: no request sent for" << log::MaskCredentials(url);
        return {};
    }
    // Returned without the reply: the program is ending while the request is
    // under way. No event loop runs any more, so block on its end (bounded by
    // its time-out) rather than turn round an event loop that returns at once.
    if (!done)
        qCInfo(log::fetch) << "the program is ending: waiting for the request under way to end";
    worker.join();
    return body;
}

void WaitingFetch::cancel()
{
    m_inner->cancel();
}

FetchReport WaitingFetch::lastReport() const
{
    return m_inner->lastReport();
}

} // namespace torvane::platform
