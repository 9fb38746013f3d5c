#pragma once

#include <QString>
#include <QStringList>

// How Windows' Internet Options write a proxy by hand, read as the system
// reads them: pure, so that they are tested on every system.
namespace torvane::platform::internet_options {

// The proxy for an address of scheme ("http" or "https") from the proxy
// list Internet Options keep: one "host:port" for every scheme, or entries
// per scheme ("http=a:80;https=b:443", separated by ";" or blanks), where an
// entry without "scheme=" serves every scheme. Empty when none serves it.
QString ProxyForScheme(const QString& proxyList, const QString& scheme);

// Whether host is reached without the proxy by the bypass list
// (";"-separated or blank-separated): "<local>" is any name without a dot,
// "*" stands for any text ("*.corp.example", "10.*"), and the rest is
// compared whole, without regard to case.
bool Bypassed(const QString& host, const QString& bypassList);

} // namespace torvane::platform::internet_options
