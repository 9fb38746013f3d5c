#include "platform/curl/CurlFetch.h"

#include "platform/CodePage.h"

#include <QByteArray>
#include <QLibrary>

#include <cstdio>
#include <optional>
#include <type_traits>

// The functions are called through pointers, never by name: the macro that
// type-checks curl_easy_setopt by name does not apply.
#define CURL_DISABLE_TYPECHECK
#include <curl/curl.h>

namespace torvane::platform {
namespace {

// A redirect chain longer than this is a fault of the server, not a reply.
constexpr long MaxRedirects = 5;

// libcurl is opened on the first fetch, not linked: with the TLS, Kerberos
// and LDAP libraries it brings, it would cost the login window about 7 MB and
// 10-15 ms of start-up before anything is fetched.
struct CurlLibrary {
    decltype(&curl_global_init) globalInit;
    decltype(&curl_easy_init) easyInit;
    decltype(&curl_easy_setopt) easySetopt;
    decltype(&curl_easy_perform) easyPerform;
    decltype(&curl_easy_cleanup) easyCleanup;
};

std::optional<CurlLibrary> openCurl()
{
    QLibrary library(QStringLiteral("curl"), 4); // never unloaded
    const auto resolve = [&](auto& function, const char* name) {
        function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(library.resolve(name));
        return function != nullptr;
    };
    CurlLibrary curl{};
    if (!resolve(curl.globalInit, "curl_global_init") || !resolve(curl.easyInit, "curl_easy_init") ||
        !resolve(curl.easySetopt, "curl_easy_setopt") || !resolve(curl.easyPerform, "curl_easy_perform") ||
        !resolve(curl.easyCleanup, "curl_easy_cleanup")) {
        std::fprintf(stderr, "torvane: libcurl cannot be used, so no request can be made: %s\n",
                     qPrintable(library.errorString()));
        return std::nullopt;
    }
    curl.globalInit(CURL_GLOBAL_DEFAULT); // a failure shows up as a handle that cannot be made
    return curl;
}

// Opened once, by whichever thread fetches first; nullptr when it cannot be.
const CurlLibrary* curlLibrary()
{
    static const std::optional<CurlLibrary> curl = openCurl();
    return curl ? &*curl : nullptr;
}

struct EasyHandleDeleter {
    void operator()(CURL* handle) const { curlLibrary()->easyCleanup(handle); }
};
using EasyHandle = std::unique_ptr<CURL, EasyHandleDeleter>;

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
        const CurlLibrary* curl = curlLibrary();
        if (!curl)
            return nullptr;
        handle.reset(curl->easyInit());
        CURL* h = handle.get();
        if (!h)
            return nullptr;
        const auto setopt = curl->easySetopt;
        setopt(h, CURLOPT_NOSIGNAL, 1L);
        setopt(h, CURLOPT_TIMEOUT_MS, long(timeout.count()));
        setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
        setopt(h, CURLOPT_FOLLOWLOCATION, 1L);
        setopt(h, CURLOPT_MAXREDIRS, MaxRedirects);
        setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
        setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
        // No CURLOPT_PROXY: libcurl then takes the proxy from http_proxy,
        // https_proxy, all_proxy and no_proxy, as the user set them.
        setopt(h, CURLOPT_WRITEFUNCTION, keepUpToCap);
        return h;
    }
};

CurlFetch::CurlFetch(std::chrono::milliseconds timeout) : m_impl(std::make_unique<Impl>())
{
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
    const CurlLibrary& curl = *curlLibrary(); // a handle exists, so the library does
    curl.easySetopt(h, CURLOPT_URL, address.constData());
    curl.easySetopt(h, CURLOPT_WRITEDATA, &body);
    const CURLcode rc = curl.easyPerform(h);
    curl.easySetopt(h, CURLOPT_WRITEDATA, nullptr);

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
