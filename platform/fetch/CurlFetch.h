#pragma once

#include "platform/HttpFetch.h"

#include <chrono>
#include <memory>

namespace torvane::platform {

// HttpFetch on libcurl: a blocking GET bounded by this object's own time-out
// (the whole transfer, connection included). Follows redirects, honours the
// user's proxy settings, checks certificates for https.
class CurlFetch final : public HttpFetch {
public:
    // The largest body read; a longer one comes back cut here (still non-empty).
    static constexpr std::size_t BodyCap = 64 * 1024;

    explicit CurlFetch(std::chrono::milliseconds timeout);
    ~CurlFetch() override;
    CurlFetch(const CurlFetch&) = delete;
    CurlFetch& operator=(const CurlFetch&) = delete;

    QString openUrl(const QString& url) override;
    void cancel() override;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace torvane::platform
