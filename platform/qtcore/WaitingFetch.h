#pragma once

#include "platform/HttpFetch.h"

#include <memory>

namespace torvane::platform {

// A blocking fetch for a window: to its caller it blocks like the fetch it
// wraps (same body, time-out, cap and decoding; nothing of the caller runs
// before it returns), but the inner fetch runs on a worker thread while the
// user-interface thread waits in an event loop of its own under a FetchWait.
// The windows thus keep painting, show the status set before the request and
// answer the window manager, while no user input, close request, timer tick
// or browser report is acted on until the fetch has returned.
//
// Off the thread of the application object (or without one) it simply calls
// the inner fetch. The inner fetch is used by one thread at a time.
class WaitingFetch final : public HttpFetch {
public:
    explicit WaitingFetch(std::unique_ptr<HttpFetch> inner);
    ~WaitingFetch() override;
    WaitingFetch(const WaitingFetch&) = delete;
    WaitingFetch& operator=(const WaitingFetch&) = delete;

    QString openUrl(const QString& url) override;
    void cancel() override;
    FetchReport lastReport() const override;

private:
    std::unique_ptr<HttpFetch> m_inner;
};

} // namespace torvane::platform
