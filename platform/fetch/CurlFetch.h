#pragma once

#include "platform/HttpFetch.h"
#include "platform/ProxyChoice.h"

#include <chrono>
#include <memory>

namespace torvane::platform {

// HttpFetch on libcurl: a blocking GET bounded by this object's own time-out
// (the whole transfer, connection included, every proxy tried and every
// redirect). Follows redirects only within the address's own scheme, host
// and port; goes the way the proxy chooser gives (each proxy in turn, one
// that cannot be reached giving way to the next; a proxy's sign-in from its
// address, or on Windows the user's own); checks certificates for https.
class CurlFetch final : public HttpFetch {
public:
    // The largest body read; a longer one comes back cut here (still non-empty).
    static constexpr std::size_t BodyCap = 64 * 1024;

    // Without a chooser every address is reached directly.
    explicit CurlFetch(std::chrono::milliseconds timeout, std::shared_ptr<ProxyChooser> proxies = nullptr);
    ~CurlFetch() override;
    CurlFetch(const CurlFetch&) = delete;
    CurlFetch& operator=(const CurlFetch&) = delete;

    QString openUrl(const QString& url) override;
    void cancel() override;
    FetchReport lastReport() const override;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace torvane::platform
