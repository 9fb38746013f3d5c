#pragma once

#include <QObject>
#include <QString>

#include <functional>

class QLocalServer;

// The one message a refused second copy sends to the copy that runs: "show
// your window". It travels over a local socket in the private folder that
// holds the instance lock, so only the same user's copies reach it.
namespace torvane::app {

// The socket beside the lock file lockPath; empty when lockPath is empty.
QString FrontRequestSocketPath(const QString& lockPath);

// Asks the copy listening at socketPath to bring its window to the front.
// Waits at most a second; false when no copy took the message.
bool SendFrontRequest(const QString& socketPath);

// Listens, in the copy that holds the instance lock, for the message and
// calls onRequest for each one. A connection that sends anything else, or
// more, or nothing within a few seconds, is closed and changes nothing.
class FrontRequestListener final : public QObject {
    Q_OBJECT
public:
    explicit FrontRequestListener(std::function<void()> onRequest, QObject* parent = nullptr);
    ~FrontRequestListener() override;

    // Starts listening at socketPath, replacing a socket a copy that ended
    // left behind: only the holder of the lock may call it. False when it
    // cannot listen (the program works on without the message).
    bool listen(const QString& socketPath);

private:
    void accept();

    std::function<void()> m_onRequest;
    QLocalServer* m_server = nullptr;
};

} // namespace torvane::app
