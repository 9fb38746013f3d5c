#pragma once

#include "platform/HttpFetch.h"
#include "platform/ProxyChoice.h"

#include <QString>

namespace torvane::cli {

// `torvane --check-connection`: what a customer sends to support when the
// program cannot reach the service. It says the service's address, the
// proxy chosen for it and where that choice came from, then asks for the
// version file once and says what came back.
//
// Its exit codes:
inline constexpr int ConnectionAnswered = 0; // the service sent the version file
inline constexpr int ConnectionRefusedByPeer =
    1; // an answer came, but with an error status (the service's or a proxy's)
inline constexpr int ConnectionUsage = 2; // a wrong command line, or no usable service address
inline constexpr int ConnectionNoAnswer = 3; // no answer at all (no connection, unknown host, time-out, TLS, ...)

// The words for where a proxy choice came from.
QString ProxySourceText(const platform::ProxySource& source);

// The whole report and its exit code, from what was chosen and what the
// version request gave. Every proxy's password is masked; text from outside
// (the reply, curl's words) is made safe for a terminal.
struct ConnectionReport {
    QString text;
    int exitCode = ConnectionNoAnswer;
};
ConnectionReport ReportConnection(const QString& serviceRoot, const QString& versionUrl,
                                  const platform::ProxyChoice& choice, const QString& reply,
                                  const platform::FetchReport& fetch);

// True when the command line is exactly `torvane --check-connection`.
bool IsCheckConnectionCommand(int argc, char** argv);

// Runs the check on a QCoreApplication of its own, prints the report and
// returns its exit code.
int RunCheckConnection(int argc, char** argv);

} // namespace torvane::cli
