#include "app/FrontRequest.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>

namespace torvane::app {
namespace {

const QByteArray Message = QByteArrayLiteral("torvane show-window\n");
constexpr int SendTimeoutMs = 1000;
constexpr int ReadTimeoutMs = 3000;

} // namespace

QString FrontRequestSocketPath(const QString& lockPath)
{
    if (lockPath.isEmpty())
        return {};
#ifdef Q_OS_WIN
    // A named pipe, whose names are machine-wide and hold no backslash: named
    // after the lock's place in the user's profile, so each user has one.
    const QByteArray place = QFileInfo(lockPath).absoluteFilePath().toLower().toUtf8();
    return QStringLiteral("torvane-")
         + QString::fromLatin1(QCryptographicHash::hash(place, QCryptographicHash::Sha256).toHex().left(32));
#else
    return QFileInfo(lockPath).absoluteDir().filePath(QStringLiteral("torvane.socket"));
#endif
}

bool SendFrontRequest(const QString& socketPath)
{
    if (socketPath.isEmpty())
        return false;
    QLocalSocket socket;
    socket.connectToServer(socketPath);
    if (!socket.waitForConnected(SendTimeoutMs))
        return false;
    socket.write(Message);
    const bool sent = socket.waitForBytesWritten(SendTimeoutMs);
    socket.disconnectFromServer();
    return sent;
}

FrontRequestListener::FrontRequestListener(std::function<void()> onRequest, QObject* parent)
    : QObject(parent), m_onRequest(std::move(onRequest))
{
}

FrontRequestListener::~FrontRequestListener() = default;

bool FrontRequestListener::listen(const QString& socketPath)
{
    if (socketPath.isEmpty())
        return false;
    delete m_server;
    m_server = new QLocalServer(this);
    // The folder is the user's alone; the socket says so too.
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    QLocalServer::removeServer(socketPath);
    if (!m_server->listen(socketPath))
        return false;
    connect(m_server, &QLocalServer::newConnection, this, &FrontRequestListener::accept);
    return true;
}

void FrontRequestListener::accept()
{
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        QTimer::singleShot(ReadTimeoutMs, socket, [socket] { socket->abort(); });
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            // Read no more than the message is long: a peer cannot make us
            // hold more than that.
            const QByteArray received = socket->peek(Message.size() + 1);
            if (received.size() > Message.size() || !Message.startsWith(received)) {
                socket->abort();
                return;
            }
            if (received.size() < Message.size())
                return; // the rest is on its way
            socket->read(Message.size());
            socket->disconnectFromServer();
            if (m_onRequest)
                m_onRequest();
        });
    }
}

} // namespace torvane::app
