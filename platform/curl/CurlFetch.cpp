#include "platform/curl/CurlFetch.h"

#include "platform/CodePage.h"

#include <QByteArray>

#include <curl/curl.h>

namespace torvane::platform {
namespace {

// A redirect chain longer than this is a fault of the server, not a reply.
constexpr long MaxRedirects = 5;

struct EasyHandleDeleter {
    void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};
using EasyHandle = std::unique_ptr<CURL, EasyHandleDeleter>;

void initialiseCurlOnce()
{
    static const CURLcode rc = curl_global_init(CURL_GLOBAL_DEFAULT);
    (void)rc; // a failure shows up as a handle that cannot be made
}

// Keeps at most CurlFetch::BodyCap bytes; returning less than offered makes
// libcurl abort the transfer, so nothing beyond the cap is ever read.
size_t keepUpToCap(char* data, size_t size, size_t count, void* userData)
{
    auto& body = *static_cast<QByteArray*>(userData);
    const size_t offered = size * count;
    const size_t room = CurlFetch::BodyCap - size_t(body.size());
    const size_t kept = offered < room ? offered : room;
    body.append(data, qsizetype(kept));
    return kept;
}

} // namespace

struct CurlFetch::Impl {
    std::chrono::milliseconds timeout;
    // Made on the first fetch and kept, with the connection it holds open,
    // until cancel().
    EasyHandle handle;

    CURL* openHandle()
    {
        if (handle)
            return handle.get();
        handle.reset(curl_easy_init());
        CURL* h = handle.get();
        if (!h)
            return nullptr;
        curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, long(timeout.count()));
        curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(h, CURLOPT_MAXREDIRS, MaxRedirects);
        curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
        // No CURLOPT_PROXY: libcurl then takes the proxy from http_proxy,
        // https_proxy, all_proxy and no_proxy, as the user set them.
        curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, keepUpToCap);
        return h;
    }
};

CurlFetch::CurlFetch(std::chrono::milliseconds timeout) : m_impl(std::make_unique<Impl>())
{
    initialiseCurlOnce();
    m_impl->timeout = timeout;
}

CurlFetch::~CurlFetch() = default;

QString CurlFetch::openUrl(const QString& url)
{
    CURL* h = m_impl->openHandle();
    if (!h)
        return {};

    QByteArray body;
    body.reserve(qsizetype(BodyCap));
    const QByteArray address = url.toUtf8();
    curl_easy_setopt(h, CURLOPT_URL, address.constData());
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &body);
    const CURLcode rc = curl_easy_perform(h);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, nullptr);

    // A complete body, or one cut at the cap, is the reply. Any other failure
    // (refused, unknown host, time-out, a body broken off half-way) is no
    // response at all: the empty text.
    const bool cutAtCap = rc == CURLE_WRITE_ERROR && size_t(body.size()) == BodyCap;
    if (rc != CURLE_OK && !cutAtCap)
        return {};

    // Bytes become characters through the GBK code page, the service's own:
    // its ASCII codes come back unchanged, one character per byte, and Chinese
    // text as Chinese. A byte sequence that is not GBK (or a double-byte
    // character split by the cap) becomes U+FFFD.
    return codepage::decode(body);
}

void CurlFetch::cancel()
{
    // Cleaning the handle up closes the connection it kept alive; the next
    // fetch starts with a fresh one.
    m_impl->handle.reset();
}

} // namespace torvane::platform
