#include "platform/fetch/CurlFetch.h"

#include "platform/CodePage.h"
#include "platform/Log.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QLibrary>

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
    decltype(&curl_easy_strerror) easyStrerror;
};

std::optional<CurlLibrary> openCurl()
{
    // Never unloaded. A version below 0 is none (Windows' DLLs carry none).
    QLibrary library(QStringLiteral(TORVANE_CURL_LIBRARY), TORVANE_CURL_ABI);
    const auto resolve = [&](auto& function, const char* name) {
        function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(library.resolve(name));
        return function != nullptr;
    };
    CurlLibrary curl{};
    if (!resolve(curl.globalInit, "curl_global_init") || !resolve(curl.easyInit, "curl_easy_init")
        || !resolve(curl.easySetopt, "curl_easy_setopt") || !resolve(curl.easyPerform, "curl_easy_perform")
        || !resolve(curl.easyCleanup, "curl_easy_cleanup") || !resolve(curl.easyStrerror, "curl_easy_strerror")) {
        qCWarning(log::fetch) << "libcurl cannot be used, so no request can be made:" << library.errorString();
        return std::nullopt;
    }
    if (const CURLcode rc = curl.globalInit(CURL_GLOBAL_DEFAULT); rc != CURLE_OK)
        qCWarning(log::fetch) << "libcurl did not start: curl error" << int(rc) << curl.easyStrerror(rc);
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
        if (!h) {
            qCWarning(log::fetch) << "libcurl could not make a handle: no request can be made";
            return nullptr;
        }
        // Every option is required: a libcurl that cannot hold the fetch to
        // http and https (CURLOPT_PROTOCOLS_STR came with 7.85), to its
        // time-out or to checked certificates is not used at all.
        bool ready = true;
        const auto setopt = [&](CURLoption option, const char* name, auto value) {
            if (!ready)
                return;
            if (const CURLcode rc = curl->easySetopt(h, option, value); rc != CURLE_OK) {
                qCWarning(log::fetch) << "libcurl refused" << name << "(curl error" << int(rc) << curl->easyStrerror(rc)
                                      << "): no request is made";
                ready = false;
            }
        };
        setopt(CURLOPT_NOSIGNAL, "CURLOPT_NOSIGNAL", 1L);
        setopt(CURLOPT_TIMEOUT_MS, "CURLOPT_TIMEOUT_MS", long(timeout.count()));
        setopt(CURLOPT_PROTOCOLS_STR, "CURLOPT_PROTOCOLS_STR", "http,https");
        setopt(CURLOPT_FOLLOWLOCATION, "CURLOPT_FOLLOWLOCATION", 1L);
        setopt(CURLOPT_MAXREDIRS, "CURLOPT_MAXREDIRS", MaxRedirects);
        setopt(CURLOPT_REDIR_PROTOCOLS_STR, "CURLOPT_REDIR_PROTOCOLS_STR", "http,https");
        setopt(CURLOPT_SSL_VERIFYPEER, "CURLOPT_SSL_VERIFYPEER", 1L);
        setopt(CURLOPT_SSL_VERIFYHOST, "CURLOPT_SSL_VERIFYHOST", 2L);
        // No CURLOPT_PROXY: libcurl then takes the proxy from http_proxy,
        // https_proxy, all_proxy and no_proxy, as the user set them.
        setopt(CURLOPT_WRITEFUNCTION, "CURLOPT_WRITEFUNCTION", keepUpToCap);
        if (!ready) {
            handle.reset();
            return nullptr;
        }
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
    if (curl.easySetopt(h, CURLOPT_URL, address.constData()) != CURLE_OK
        || curl.easySetopt(h, CURLOPT_WRITEDATA, &body) != CURLE_OK) {
        qCWarning(log::fetch) << "libcurl refused the request for" << log::MaskCredentials(url);
        return {};
    }
    qCDebug(log::fetch) << "GET" << log::MaskCredentials(url);
    QElapsedTimer clock;
    clock.start();
    const CURLcode rc = curl.easyPerform(h);
    curl.easySetopt(h, CURLOPT_WRITEDATA, nullptr);

    // A complete body, or one cut at the cap, is the reply. Any other failure
    // (refused, unknown host, time-out, a body broken off half-way) is no
    // response at all: the empty text.
    const bool cutAtCap = rc == CURLE_WRITE_ERROR && size_t(body.size()) == BodyCap;
    if (rc != CURLE_OK && !cutAtCap) {
        qCWarning(log::fetch).nospace() << "no reply from " << log::MaskCredentials(url) << " after " << clock.elapsed()
                                        << " ms: curl error " << int(rc) << " (" << curl.easyStrerror(rc) << ")";
        return {};
    }
    qCDebug(log::fetch).nospace() << "reply of " << body.size() << " bytes in " << clock.elapsed() << " ms"
                                  << (cutAtCap ? " (cut at the cap)" : "") << ": "
                                  << log::MaskCredentials(QString::fromLatin1(body.left(40)));

    // Bytes become characters through the GBK code page, the service's own:
    // its ASCII codes come back unchanged, one character per byte, and Chinese
    // text as Chinese. A byte sequence that is not GBK (or a double-byte
    // character split by the cap) becomes U+FFFD.
    return codepage::Decode(body);
}

void CurlFetch::cancel()
{
    // Cleaning the handle up closes the connection it kept alive; the next
    // fetch starts with a fresh one.
    m_impl->handle.reset();
}

} // namespace torvane::platform
