#pragma once

#include <QString>

#include <chrono>
#include <functional>
#include <memory>

namespace torvane::platform {

// Why a fetch got no reply, in the customer's terms.
enum class FetchFailure {
    None, // a reply came
    NoConnection, // refused, or no route to the server
    UnknownHost, // the server's name is not known (DNS)
    TimedOut, // no complete reply within the fetch's time-out
    SecureConnection, // TLS failed: the certificate, or the secure handshake
    ConnectionBroken, // the connection broke off before the reply was complete
    ProxyUnreachable, // the proxy the settings name cannot be reached
    RedirectRefused, // sent on to another address, which the fetch refuses
    Other,
};

// What became of the last fetch, for a report to the customer: the HTTP
// status of the last answer (0 when none came), why there was no reply
// (None and empty when there was one: the kind, and the technical text),
// and the proxy it went through (empty: directly).
struct FetchReport {
    int httpStatus = 0;
    FetchFailure failureKind = FetchFailure::None;
    QString failure;
    QString proxy;
};

// A blocking HTTP GET, one object per purpose, each with its own time-out.
class HttpFetch {
public:
    virtual ~HttpFetch() = default;

    // Fetches url with GET and blocks until the body is complete. Returns the
    // body as received: never trimmed, line endings kept; a body that came with
    // an error status is returned like any other. Returns the empty text when
    // there is no response (refused, unknown host, time-out). Never throws.
    virtual QString openUrl(const QString& url) = 0;

    // Closes whatever the object still holds open. Never throws.
    virtual void cancel() = 0;

    // What became of the last openUrl(); nothing said by a fetch that keeps no record.
    virtual FetchReport lastReport() const { return {}; }
};

// Makes a fetch with this time-out. The windows are given one that keeps
// them painted while it waits; tests give theirs.
using FetchFactory = std::function<std::unique_ptr<HttpFetch>(std::chrono::milliseconds timeout)>;

} // namespace torvane::platform
