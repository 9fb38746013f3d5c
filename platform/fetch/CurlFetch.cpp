#include "platform/fetch/CurlFetch.h"

#include "platform/CodePage.h"
#include "platform/Log.h"
#include "platform/ProxyChoice.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLibrary>

#include <algorithm>
#include <optional>
#include <type_traits>

// The functions are called through pointers, never by name: the macro that
// type-checks curl_easy_setopt by name does not apply.
#define CURL_DISABLE_TYPECHECK
#include <curl/curl.h>

namespace torvane::platform {
namespace {

// A redirect chain longer than this is a fault of the server, not a reply.
constexpr int MaxRedirects = 5;

// libcurl is opened on the first fetch, not linked: with the TLS, Kerberos
// and LDAP libraries it brings, it would cost the login window about 7 MB and
// 10-15 ms of start-up before anything is fetched.
struct CurlLibrary {
    decltype(&curl_global_init) globalInit;
    decltype(&curl_easy_init) easyInit;
    decltype(&curl_easy_setopt) easySetopt;
    decltype(&curl_easy_perform) easyPerform;
    decltype(&curl_easy_getinfo) easyGetinfo;
    decltype(&curl_easy_cleanup) easyCleanup;
    decltype(&curl_easy_strerror) easyStrerror;
};

std::optional<CurlLibrary> openCurl()
{
    // Never unloaded. A version below 0 is none (Windows' DLLs carry none).
    // Where the library lies beside the program (Windows' packages), it is
    // opened by its full path, never looked for elsewhere.
    QString name = QStringLiteral(TORVANE_CURL_LIBRARY);
    if (QCoreApplication::instance()) {
        const QString beside =
            QDir(QCoreApplication::applicationDirPath()).filePath(name + QLatin1String(TORVANE_CURL_SUFFIX));
        if (TORVANE_CURL_SUFFIX[0] != '\0' && QFileInfo::exists(beside))
            name = beside;
    }
    QLibrary library(name, TORVANE_CURL_ABI);
    const auto resolve = [&](auto& function, const char* name) {
        function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(library.resolve(name));
        return function != nullptr;
    };
    CurlLibrary curl{};
    if (!resolve(curl.globalInit, "curl_global_init") || !resolve(curl.easyInit, "curl_easy_init")
        || !resolve(curl.easySetopt, "curl_easy_setopt") || !resolve(curl.easyPerform, "curl_easy_perform")
        || !resolve(curl.easyGetinfo, "curl_easy_getinfo") || !resolve(curl.easyCleanup, "curl_easy_cleanup")
        || !resolve(curl.easyStrerror, "curl_easy_strerror")) {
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

// Why a transfer that ended with rc gave no reply, through proxy (empty:
// directly).
FetchFailure failureOf(CURLcode rc, const QString& proxy)
{
    switch (rc) {
    case CURLE_COULDNT_CONNECT:
        return proxy.isEmpty() ? FetchFailure::NoConnection : FetchFailure::ProxyUnreachable;
    case CURLE_COULDNT_RESOLVE_PROXY:
        return FetchFailure::ProxyUnreachable;
    case CURLE_COULDNT_RESOLVE_HOST:
        return FetchFailure::UnknownHost;
    case CURLE_OPERATION_TIMEDOUT:
        return FetchFailure::TimedOut;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_CRL_BADFILE:
    case CURLE_SSL_INVALIDCERTSTATUS:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_USE_SSL_FAILED:
        return FetchFailure::SecureConnection;
    case CURLE_GOT_NOTHING:
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
    case CURLE_PARTIAL_FILE:
    case CURLE_WRITE_ERROR:
        return FetchFailure::ConnectionBroken;
    default:
        return FetchFailure::Other;
    }
}

} // namespace

struct CurlFetch::Impl {
    std::chrono::milliseconds timeout;
    std::shared_ptr<ProxyChooser> proxies;
    FetchReport report;

    // One transfer of the handle's address, through proxy (empty: directly),
    // within left.
    CURLcode perform(CURL* h, const QString& proxy, std::chrono::milliseconds left);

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
        setopt(CURLOPT_PROTOCOLS_STR, "CURLOPT_PROTOCOLS_STR", "http,https");
        // Redirects are followed by openUrl() itself, within the address's
        // own scheme, host and port (see there).
        setopt(CURLOPT_FOLLOWLOCATION, "CURLOPT_FOLLOWLOCATION", 0L);
        setopt(CURLOPT_SSL_VERIFYPEER, "CURLOPT_SSL_VERIFYPEER", 1L);
        setopt(CURLOPT_SSL_VERIFYHOST, "CURLOPT_SSL_VERIFYHOST", 2L);
        // Windows' TLS asks the certificate's revocation server, which an
        // office proxy often keeps out: there a revocation server that cannot
        // be reached does not fail the request, while a revoked certificate
        // still does (0 elsewhere: OpenSSL checks no revocation online).
        setopt(CURLOPT_SSL_OPTIONS, "CURLOPT_SSL_OPTIONS", long(TORVANE_CURL_SSL_OPTIONS));
        setopt(CURLOPT_WRITEFUNCTION, "CURLOPT_WRITEFUNCTION", keepUpToCap);
        if (!ready) {
            handle.reset();
            return nullptr;
        }
        return h;
    }
};

CurlFetch::CurlFetch(std::chrono::milliseconds timeout, std::shared_ptr<ProxyChooser> proxies)
    : m_impl(std::make_unique<Impl>())
{
    m_impl->timeout = timeout;
    m_impl->proxies = std::move(proxies);
}

CurlFetch::~CurlFetch() = default;

CURLcode CurlFetch::Impl::perform(CURL* h, const QString& proxy, std::chrono::milliseconds left)
{
    const CurlLibrary& curl = *curlLibrary();
    // An empty proxy is a direct connection (and keeps libcurl from taking
    // one from the environment on its own).
    const QByteArray proxyAddress = proxy.toUtf8();
    long auth = CURLAUTH_BASIC;
    const char* systemSignIn = nullptr;
    if (CredentialsOf(proxy)) {
        auth = CURLAUTH_ANY; // Basic, Digest, NTLM, Negotiate: whichever the proxy asks for
    } else if (TORVANE_PROXY_SYSTEM_SIGN_IN && !proxy.isEmpty()) {
        // Windows: the user's own sign-in, through SSPI, as Windows programs
        // in a domain answer a proxy.
        auth = CURLAUTH_NEGOTIATE | CURLAUTH_NTLM;
        systemSignIn = ":";
    }
    if (curl.easySetopt(h, CURLOPT_PROXY, proxyAddress.constData()) != CURLE_OK
        || curl.easySetopt(h, CURLOPT_PROXYAUTH, auth) != CURLE_OK
        || curl.easySetopt(h, CURLOPT_PROXYUSERPWD, systemSignIn) != CURLE_OK
        || curl.easySetopt(h, CURLOPT_TIMEOUT_MS, long(std::max<qint64>(left.count(), 1))) != CURLE_OK)
        return CURLE_BAD_FUNCTION_ARGUMENT;
    return curl.easyPerform(h);
}

QString CurlFetch::openUrl(const QString& url)
{
    m_impl->report = {};
    CURL* h = m_impl->openHandle();
    if (!h) {
        m_impl->report.failureKind = FetchFailure::Other;
        m_impl->report.failure = QStringLiteral("libcurl cannot be used");
        return {};
    }

    QByteArray body;
    body.reserve(qsizetype(BodyCap));
    const CurlLibrary& curl = *curlLibrary(); // a handle exists, so the library does
    QElapsedTimer clock;
    clock.start();
    const auto left = [&] { return m_impl->timeout - std::chrono::milliseconds(clock.elapsed()); };

    // The address asked for, and each redirect it leads to: only within its
    // own scheme, host and port. The login, registration and panel sign-in
    // addresses carry the password, which must go nowhere but to the service
    // that asked for it; an address on another port or host, or from https
    // to http, is refused, for every request alike.
    QString address = url;
    const QString origin = OriginOf(url);
    for (int redirects = 0;; ++redirects) {
        const QByteArray encoded = address.toUtf8();
        if (curl.easySetopt(h, CURLOPT_URL, encoded.constData()) != CURLE_OK
            || curl.easySetopt(h, CURLOPT_WRITEDATA, &body) != CURLE_OK) {
            qCWarning(log::fetch) << "libcurl refused the request for" << log::MaskCredentials(address);
            m_impl->report.failureKind = FetchFailure::Other;
            m_impl->report.failure = QStringLiteral("libcurl refused the request");
            return {};
        }
        const ProxyChoice choice = m_impl->proxies ? m_impl->proxies->choose(address) : ProxyChoice{};
        // Each way in turn: a proxy that cannot be reached gives way to the
        // next, all within the fetch's one time-out.
        CURLcode rc = CURLE_OPERATION_TIMEDOUT;
        QString proxy;
        for (qsizetype i = 0; i < choice.route.size(); ++i) {
            proxy = choice.route.at(i);
            if (left().count() <= 0)
                break;
            body.clear();
            qCDebug(log::fetch).noquote()
                << "GET" << log::MaskCredentials(address)
                << (proxy.isEmpty() ? QStringLiteral("directly")
                                    : QStringLiteral("through ") + ProxyWithoutCredentials(proxy));
            rc = m_impl->perform(h, proxy, left());
            const bool proxyUnreachable = rc == CURLE_COULDNT_RESOLVE_PROXY
                || (rc == CURLE_COULDNT_CONNECT && !proxy.isEmpty());
            if (!proxyUnreachable || i + 1 == choice.route.size())
                break;
            qCWarning(log::fetch).noquote()
                << "the proxy" << ProxyWithoutCredentials(proxy) << "cannot be reached (curl error" << int(rc)
                << curl.easyStrerror(rc) << "): trying"
                << (choice.route.at(i + 1).isEmpty() ? QStringLiteral("a direct connection")
                                                     : ProxyWithoutCredentials(choice.route.at(i + 1)));
        }
        curl.easySetopt(h, CURLOPT_WRITEDATA, nullptr);

        long status = 0;
        long connectStatus = 0;
        curl.easyGetinfo(h, CURLINFO_RESPONSE_CODE, &status);
        curl.easyGetinfo(h, CURLINFO_HTTP_CONNECTCODE, &connectStatus);
        m_impl->report = {int(status ? status : connectStatus), FetchFailure::None, QString(), proxy};
        if (!proxy.isEmpty() && (status == 407 || connectStatus == 407))
            qCWarning(log::fetch).noquote()
                << "the proxy" << ProxyWithoutCredentials(proxy)
                << "asks for a sign-in the program cannot give (HTTP 407) for" << log::MaskCredentials(address);

        // A complete body, or one cut at the cap, is the reply. Any other
        // failure (refused, unknown host, time-out, a body broken off
        // half-way) is no response at all: the empty text.
        const bool cutAtCap = rc == CURLE_WRITE_ERROR && size_t(body.size()) == BodyCap;
        if (rc != CURLE_OK && !cutAtCap) {
            m_impl->report.failureKind = failureOf(rc, proxy);
            m_impl->report.failure =
                QStringLiteral("curl error %1: %2").arg(int(rc)).arg(QString::fromUtf8(curl.easyStrerror(rc)));
            qCWarning(log::fetch).nospace()
                << "no reply from " << log::MaskCredentials(address) << " after " << clock.elapsed()
                << " ms: curl error " << int(rc) << " (" << curl.easyStrerror(rc) << ")";
            return {};
        }

        const char* location = nullptr;
        if (rc == CURLE_OK && status >= 300 && status < 400
            && curl.easyGetinfo(h, CURLINFO_REDIRECT_URL, &location) == CURLE_OK && location) {
            const QString target = QString::fromUtf8(location);
            if (OriginOf(target).isEmpty() || OriginOf(target) != origin) {
                m_impl->report.failureKind = FetchFailure::RedirectRefused;
                m_impl->report.failure = QStringLiteral("redirect to another address refused");
                qCWarning(log::fetch).noquote()
                    << "refused the redirect (HTTP" << status << ") from" << log::MaskCredentials(address) << "to"
                    << log::MaskCredentials(target) << "- it leaves" << origin;
                return {};
            }
            if (redirects == MaxRedirects) {
                m_impl->report.failureKind = FetchFailure::RedirectRefused;
                m_impl->report.failure = QStringLiteral("too many redirects");
                qCWarning(log::fetch).noquote()
                    << "refused the redirect from" << log::MaskCredentials(address) << ": more than" << MaxRedirects;
                return {};
            }
            qCInfo(log::fetch).noquote() << "redirect (HTTP" << status << ") from" << log::MaskCredentials(address)
                                         << "to" << log::MaskCredentials(target);
            address = target;
            continue;
        }

        qCDebug(log::fetch).nospace() << "reply of " << body.size() << " bytes in " << clock.elapsed() << " ms"
                                      << (cutAtCap ? " (cut at the cap)" : "") << ": "
                                      << log::MaskCredentials(QString::fromLatin1(body.left(40)));
        // Bytes become characters through the GBK code page, the service's
        // own: its ASCII codes come back unchanged, one character per byte,
        // and Chinese text as Chinese. A byte sequence that is not GBK (or a
        // double-byte character split by the cap) becomes U+FFFD.
        return codepage::Decode(body);
    }
}

FetchReport CurlFetch::lastReport() const
{
    return m_impl->report;
}

void CurlFetch::cancel()
{
    // Cleaning the handle up closes the connection it kept alive; the next
    // fetch starts with a fresh one.
    m_impl->handle.reset();
}

} // namespace torvane::platform
