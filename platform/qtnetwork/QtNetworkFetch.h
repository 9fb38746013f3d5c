#pragma once

#include "platform/HttpFetch.h"

#include <chrono>
#include <cstddef>

namespace torvane::platform {

// HttpFetch on Qt Network: a blocking GET bounded by this object's own
// time-out (the whole transfer, connection included). Follows redirects (at
// most 5, to http and https only, as libcurl does), goes through the system's
// proxy (on Windows the one of the user's Internet Options), checks
// certificates for https.
//
// Unlike libcurl, it may take a chunked body whose last chunk never came for
// the whole body, when the server closes the connection right after the part
// it sent: Qt Network reads that close as the body's end.
//
// openUrl() blocks its calling thread, which may be any thread: the request is
// made by a network manager of that thread, in an event loop of its own, and
// nothing of it outlives the call.
class QtNetworkFetch final : public HttpFetch {
public:
    // The largest body read; a longer one comes back cut here (still non-empty).
    static constexpr std::size_t BodyCap = 64 * 1024;

    explicit QtNetworkFetch(std::chrono::milliseconds timeout);
    ~QtNetworkFetch() override;
    QtNetworkFetch(const QtNetworkFetch&) = delete;
    QtNetworkFetch& operator=(const QtNetworkFetch&) = delete;

    QString openUrl(const QString& url) override;
    void cancel() override;

private:
    std::chrono::milliseconds m_timeout;
};

} // namespace torvane::platform
