// The message over a Unix domain socket in the user's private runtime folder,
// on plain sockets: nothing of the toolkit's network library is loaded for it.
#include "platform/instance/FrontRequest.h"

#include "platform/Log.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSocketNotifier>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <list>

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace torvane::platform {

namespace {

// After the system refused a connection (no descriptors left), the wait
// before the next try.
constexpr int AcceptRetryMs = 1000;

bool addressOf(const QString& path, sockaddr_un& address)
{
    const QByteArray name = QFile::encodeName(path);
    address = {};
    address.sun_family = AF_UNIX;
    if (name.isEmpty() || std::size_t(name.size()) >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, name.constData(), std::size_t(name.size()));
    return true;
}

// A descriptor closed when it goes.
class Descriptor {
public:
    explicit Descriptor(int fd = -1) : m_fd(fd) {}
    ~Descriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return m_fd; }

private:
    int m_fd;
};

// Waits until fd is ready for events or the deadline passes.
bool waitFor(int fd, short events, const QDeadlineTimer& deadline)
{
    for (;;) {
        pollfd p{fd, events, 0};
        const int ready = ::poll(&p, 1, int(deadline.remainingTime()));
        if (ready < 0 && errno == EINTR)
            continue;
        return ready > 0 && (p.revents & events);
    }
}

} // namespace

QString FrontRequestSocketPath(const QString& lockPath)
{
    if (lockPath.isEmpty())
        return {};
    return QFileInfo(lockPath).absoluteDir().filePath(QStringLiteral("torvane.socket"));
}

bool SendFrontRequest(const QString& socketPath)
{
    sockaddr_un address;
    if (!addressOf(socketPath, address))
        return false;
    const Descriptor socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (socket.get() < 0)
        return false;
    const QDeadlineTimer deadline(FrontRequestSendTimeoutMs);
    // A listener with a full queue answers "try again": it may have room soon.
    while (::connect(socket.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        if (errno == EINPROGRESS) {
            int error = 0;
            socklen_t size = sizeof error;
            if (!waitFor(socket.get(), POLLOUT, deadline)
                || ::getsockopt(socket.get(), SOL_SOCKET, SO_ERROR, &error, &size) != 0 || error != 0)
                return false;
            break;
        }
        if ((errno != EAGAIN && errno != EINTR) || deadline.hasExpired())
            return false;
        ::usleep(10000);
    }
    qsizetype sent = 0;
    while (sent < FrontRequestMessage.size()) {
        const ssize_t n = ::send(socket.get(), FrontRequestMessage.constData() + sent,
                                 std::size_t(FrontRequestMessage.size() - sent), MSG_NOSIGNAL);
        if (n > 0)
            sent += n;
        else if (n < 0 && errno == EINTR)
            continue;
        else if (n < 0 && errno == EAGAIN && waitFor(socket.get(), POLLOUT, deadline))
            continue;
        else
            return false;
    }
    return true;
}

// The listening socket and the connections being read.
class FrontRequestListener::Listening {
public:
    Listening(int fd, FrontRequestListener& owner) : m_fd(fd), m_owner(owner), m_incoming(fd, QSocketNotifier::Read)
    {
        QObject::connect(&m_incoming, &QSocketNotifier::activated, &m_context, [this] { acceptPending(); });
        m_retry.setSingleShot(true);
        m_retry.setInterval(AcceptRetryMs);
        QObject::connect(&m_retry, &QTimer::timeout, &m_context, [this] { m_incoming.setEnabled(canTakeMore()); });
    }

    ~Listening()
    {
        m_incoming.setEnabled(false);
        m_peers.clear();
        ::close(m_fd);
    }

private:
    struct Peer {
        Peer(int fd) : socket(fd), readable(fd, QSocketNotifier::Read) {}
        Descriptor socket;
        QSocketNotifier readable;
        QTimer timeout;
        QByteArray received;
    };

    bool canTakeMore() const { return int(m_peers.size()) < MaxPeers; }

    void acceptPending()
    {
        while (canTakeMore()) {
            const int fd = ::accept4(m_fd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
            if (fd >= 0) {
                m_refusalLogged = false;
                serve(fd);
                continue;
            }
            if (errno == EINTR || errno == ECONNABORTED)
                continue;
            if (errno == EAGAIN || errno == EWOULDBLOCK)
                return;
            // The connection stays queued: the listener waits a moment (the
            // socket would otherwise report it again at once) and takes it then.
            if (!m_refusalLogged)
                qCWarning(platform::log::cycle)
                    << "a second copy's request could not be taken now:" << std::strerror(errno) << "- trying again";
            m_refusalLogged = true;
            m_incoming.setEnabled(false);
            m_retry.start();
            return;
        }
        m_incoming.setEnabled(false); // the others wait in the queue until one is done
    }

    void serve(int fd)
    {
        auto& peer = *m_peers.emplace(m_peers.end(), std::make_unique<Peer>(fd));
        Peer* const p = peer.get();
        p->timeout.setSingleShot(true);
        QObject::connect(&p->timeout, &QTimer::timeout, &m_context, [this, p] { drop(p); });
        p->timeout.start(FrontRequestReadTimeoutMs);
        QObject::connect(&p->readable, &QSocketNotifier::activated, &m_context, [this, p] { read(p); });
    }

    void read(Peer* p)
    {
        // Never more than one byte past the message: a peer cannot make us
        // hold more than that.
        char buffer[64];
        const std::size_t wanted = std::size_t(FrontRequestMessage.size() + 1 - p->received.size());
        const ssize_t n = ::recv(p->socket.get(), buffer, std::min(wanted, sizeof buffer), 0);
        if (n < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK))
            return;
        if (n <= 0) { // gone before the whole message, or broken
            drop(p);
            return;
        }
        p->received.append(buffer, n);
        switch (ClassifyFrontRequestBytes(p->received)) {
        case FrontRequestBytes::Incomplete:
            return;
        case FrontRequestBytes::Refused:
            drop(p);
            return;
        case FrontRequestBytes::Request:
            drop(p);
            if (m_owner.m_onRequest)
                m_owner.m_onRequest();
            return;
        }
    }

    void drop(Peer* p)
    {
        // Deleted once the notifier's or timer's own call has returned.
        p->readable.setEnabled(false);
        p->timeout.stop();
        QTimer::singleShot(0, &m_context, [this, p] {
            m_peers.remove_if([p](const auto& peer) { return peer.get() == p; });
            if (!m_retry.isActive())
                m_incoming.setEnabled(true);
        });
    }

    int m_fd;
    FrontRequestListener& m_owner;
    QSocketNotifier m_incoming;
    QTimer m_retry;
    bool m_refusalLogged = false;
    std::list<std::unique_ptr<Peer>> m_peers;
    QObject m_context; // first to go: no call of this listener's comes after it
};

FrontRequestListener::FrontRequestListener(std::function<void()> onRequest, QObject* parent)
    : QObject(parent), m_onRequest(std::move(onRequest))
{
}

FrontRequestListener::~FrontRequestListener() = default;

bool FrontRequestListener::listen(const QString& socketPath)
{
    m_listening.reset();
    sockaddr_un address;
    if (!addressOf(socketPath, address))
        return false;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return false;
    // A socket a copy that ended left behind is replaced; the folder is the
    // user's alone, and the socket says so too.
    ::unlink(address.sun_path);
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0
        || ::chmod(address.sun_path, S_IRUSR | S_IWUSR) != 0 || ::listen(fd, 16) != 0) {
        qCWarning(platform::log::cycle) << "no listening for second copies at" << socketPath << ":"
                                        << std::strerror(errno);
        ::close(fd);
        return false;
    }
    m_listening = std::make_unique<Listening>(fd, *this);
    return true;
}

} // namespace torvane::platform
