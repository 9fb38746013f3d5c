#include "platform/qtnetwork/QtNetworkFetch.h"

#include "platform/CodePage.h"
#include "platform/Log.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QCoreApplication>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkProxyFactory>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QObject>
#include <QTimer>
#include <QUrl>
#include <QVariant>

#include <exception>
#include <memory>
#include <mutex>
#include <optional>

namespace torvane::platform {
namespace {

// A redirect chain longer than this is a fault of the server, not a reply.
constexpr int MaxRedirects = 5;

// The system's proxy settings, taken once for the whole program: on Windows
// the user's Internet Options (with its automatic configuration script), on
// Linux http_proxy, https_proxy and no_proxy.
void useSystemProxy()
{
    static std::once_flag once;
    std::call_once(once, [] { QNetworkProxyFactory::setUseSystemConfiguration(true); });
}

bool isHttpAddress(const QUrl& address)
{
    const QString scheme = address.scheme(); // QUrl keeps it in lower case
    return address.isValid() && (scheme == u"http" || scheme == u"https") && !address.host().isEmpty();
}

// True when the reply ended without a response: nothing came (refused,
// unknown host, time-out, a proxy that failed), the body broke off, or a
// redirect went nowhere. An error status (404, 500) comes with an error of
// its own kind and is a response like any other; whether its body came whole
// is for Transfer::bodyComplete() to tell.
bool isTransportFailure(QNetworkReply::NetworkError error)
{
    if (error == QNetworkReply::NoError)
        return false;
    if (error < QNetworkReply::ProxyAuthenticationRequiredError) // the network and the proxy's connection
        return true;
    return error == QNetworkReply::UnknownProxyError || error == QNetworkReply::ProtocolUnknownError
           || error == QNetworkReply::ProtocolFailure;
}

// The outcome of one request.
struct Transfer {
    QByteArray body;
    bool cutAtCap = false;
    bool timedOut = false;
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
    QString errorText;
    bool statusSeen = false;
    // The length the server announced, when it did.
    std::optional<qint64> announcedLength;

    // Whether the whole body arrived. Qt reports an error status once its
    // body has ended, and now and then also when the server closed the
    // connection before the end; the announced length tells them apart.
    bool bodyComplete() const { return !announcedLength || *announcedLength == body.size(); }
};

QNetworkRequest requestFor(const QUrl& address)
{
    QNetworkRequest request(address);
    // Redirects are followed here, one reply per response: the headers Qt
    // shows after a redirect it followed itself may still be the redirect's.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    // The bytes as the server holds them, never compressed: the cap counts
    // the body's own bytes, and a small compressed reply cannot unfold into a
    // large one.
    request.setRawHeader("Accept-Encoding", "identity");
    // No cache: every request reaches the service.
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    return request;
}

// Runs one GET, with the redirects it leads to, to its end in an event loop
// of the calling thread.
Transfer transfer(QUrl address, std::chrono::milliseconds timeout)
{
    Transfer result;

    // A manager belongs to the thread that makes it: one for this request on
    // this thread, with its connections closed when it goes.
    QNetworkAccessManager manager;
    QEventLoop loop;
    QNetworkReply* current = nullptr;
    // Qt's own transfer time-out counts only time without data; this one
    // bounds the whole transfer, connections and redirects included, as
    // libcurl's does.
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, &loop, [&] {
        result.timedOut = true;
        if (current)
            current->abort();
        loop.quit();
    });
    // Zero (or less) is no limit, as with libcurl.
    if (timeout.count() > 0)
        deadline.start(timeout);

    for (int redirects = 0;; ++redirects) {
        result = Transfer{}; // a new response: only the last one counts
        result.body.reserve(qsizetype(QtNetworkFetch::BodyCap));
        const std::unique_ptr<QNetworkReply> reply(manager.get(requestFor(address)));
        current = reply.get();
        // Qt reads ahead of the caller only this far: the rest of a long
        // body stays on the network until the reply is aborted.
        reply->setReadBufferSize(qint64(QtNetworkFetch::BodyCap));

        // Keeps at most BodyCap bytes; once they are in, the reply is
        // aborted, so nothing beyond the cap is read.
        const auto take = [&] {
            if (result.cutAtCap || !reply->isOpen())
                return;
            const qint64 room = qint64(QtNetworkFetch::BodyCap) - result.body.size();
            if (room > 0)
                result.body.append(reply->read(room));
            if (result.body.size() >= qsizetype(QtNetworkFetch::BodyCap)) {
                result.cutAtCap = true;
                reply->abort();
            }
        };
        QObject::connect(reply.get(), &QNetworkReply::readyRead, &loop, take);
        QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);

        if (!reply->isFinished() && !result.timedOut)
            loop.exec();
        if (!reply->isFinished()) // the time-out came between two replies
            reply->abort();
        current = nullptr;
        take(); // what came with the end of the reply

        result.error = reply->error();
        result.errorText = reply->errorString();
        result.statusSeen = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid();
        if (const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader); length.isValid())
            result.announcedLength = length.toLongLong();

        const QVariant target = reply->attribute(QNetworkRequest::RedirectionTargetAttribute);
        if (result.timedOut || !target.isValid() || result.error != QNetworkReply::NoError)
            return result;
        // A redirect: followed to http and https only, at most MaxRedirects times.
        if (redirects == MaxRedirects) {
            result.error = QNetworkReply::TooManyRedirectsError;
            result.errorText = QStringLiteral("more than %1 redirects").arg(MaxRedirects);
            return result;
        }
        const QUrl next = reply->url().resolved(target.toUrl());
        if (!isHttpAddress(next)) {
            result.error = QNetworkReply::ProtocolUnknownError;
            result.errorText = QStringLiteral("redirected to an address that is not http or https: ")
                               + next.toString(QUrl::FullyEncoded);
            return result;
        }
        qCDebug(log::fetch) << "redirected to" << log::MaskCredentials(next.toString(QUrl::FullyEncoded));
        address = next;
    }
}

} // namespace

QtNetworkFetch::QtNetworkFetch(std::chrono::milliseconds timeout) : m_timeout(timeout) {}

QtNetworkFetch::~QtNetworkFetch() = default;

QString QtNetworkFetch::openUrl(const QString& url)
{
    try {
        const QUrl address(url);
        if (!isHttpAddress(address)) {
            qCWarning(log::fetch) << "not an http or https address, so no request is made:"
                                  << log::MaskCredentials(url);
            return {};
        }
        useSystemProxy();

        qCDebug(log::fetch) << "GET" << log::MaskCredentials(url);
        QElapsedTimer clock;
        clock.start();
        const Transfer result = transfer(address, m_timeout);
        // The manager leaves its connections to be deleted later, on this
        // thread; a worker thread ends before any event loop would run again,
        // and what it leaves behind is cleaned up from another thread. So
        // they go now, on the thread that made them.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        // A complete body, or one cut at the cap, is the reply; so is the body
        // of an error status. Any other end (refused, unknown host, time-out,
        // a body broken off half-way) is no response at all: the empty text.
        const bool failed = !result.cutAtCap
                            && (result.timedOut || !result.statusSeen || isTransportFailure(result.error)
                                || !result.bodyComplete());
        if (failed) {
            const QString why = result.timedOut ? QStringLiteral("timed out")
                                : !isTransportFailure(result.error) && !result.bodyComplete()
                                    ? QStringLiteral("the body broke off after %1 of %2 bytes")
                                          .arg(result.body.size())
                                          .arg(*result.announcedLength)
                                    : log::MaskCredentials(result.errorText);
            qCWarning(log::fetch).nospace() << "no reply from " << log::MaskCredentials(url) << " after "
                                            << clock.elapsed() << " ms: " << why << " (network error "
                                            << int(result.error) << ")";
            return {};
        }
        qCDebug(log::fetch).nospace() << "reply of " << result.body.size() << " bytes in " << clock.elapsed()
                                      << " ms" << (result.cutAtCap ? " (cut at the cap)" : "") << ": "
                                      << log::MaskCredentials(QString::fromLatin1(result.body.left(40)));

        // Bytes become characters through the GBK code page, the service's own:
        // its ASCII codes come back unchanged, one character per byte, and
        // Chinese text as Chinese. A byte sequence that is not GBK (or a
        // double-byte character split by the cap) becomes U+FFFD.
        return codepage::decode(result.body);
    } catch (const std::exception& e) {
        qCWarning(log::fetch) << "the request for" << log::MaskCredentials(url) << "failed:" << e.what();
    } catch (...) {
        qCWarning(log::fetch) << "the request for" << log::MaskCredentials(url) << "failed";
    }
    return {};
}

void QtNetworkFetch::cancel()
{
    // Nothing to close: each fetch closes its connections before it returns.
}

} // namespace torvane::platform
