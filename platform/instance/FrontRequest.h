#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

// The one message a refused second copy sends to the copy that runs: "show
// your window". It travels over a local socket in the private folder that
// holds the instance lock (on Windows a named pipe that only its user may
// open, refused to other machines), so only the same user's copies reach it.
namespace torvane::platform {

// The socket beside the lock file lockPath; empty when lockPath is empty.
QString FrontRequestSocketPath(const QString& lockPath);

// Asks the copy listening at socketPath to bring its window to the front.
// Waits at most a second; false when no copy took the message (on Windows
// also when the pipe is not held by a program of this user's).
bool SendFrontRequest(const QString& socketPath);

// Listens, in the copy that holds the instance lock, for the message and
// calls onRequest for each one. A connection that sends anything else, or
// more, or nothing within a few seconds, is closed and changes nothing. At
// most a few connections are served at once; the rest wait their turn. When
// the system refuses a connection (no descriptors left), that is logged once
// and the listener tries again a moment later: it never stops for good.
class FrontRequestListener final : public QObject {
    Q_OBJECT
public:
    explicit FrontRequestListener(std::function<void()> onRequest, QObject* parent = nullptr);
    ~FrontRequestListener() override;

    // Starts listening at socketPath, replacing a socket a copy that ended
    // left behind: only the holder of the lock may call it. False when it
    // cannot listen (the program works on without the message).
    bool listen(const QString& socketPath);

    // The connections served at once.
    static constexpr int MaxPeers = 8;

private:
    class Listening; // the system's side: a socket (POSIX) or pipe instances (Windows)
    std::function<void()> m_onRequest;
    std::unique_ptr<Listening> m_listening;
};

// What a connection has sent so far, against the message.
enum class FrontRequestBytes { Incomplete, Request, Refused };
FrontRequestBytes ClassifyFrontRequestBytes(const QByteArray& received);

// The message, and how long a connection may take to send it.
extern const QByteArray FrontRequestMessage;
inline constexpr int FrontRequestReadTimeoutMs = 3000;
inline constexpr int FrontRequestSendTimeoutMs = 1000;

} // namespace torvane::platform
