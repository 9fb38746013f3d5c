// The message over a named pipe. Pipe names are machine-wide, so the pipe
// is made so that no one else can stand in for it: created as the first
// instance of its name (a pipe someone made before us is never joined),
// refused to other machines, open to this user alone; and the sender opens
// it at identification level (a server cannot act as the user) and sends
// only to a server run by the same user.
#include "platform/instance/FrontRequest.h"

#include "platform/Log.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QTimer>
#include <QWinEventNotifier>

#include <algorithm>
#include <list>
#include <memory>
#include <vector>

#include <windows.h>
#include <sddl.h>

namespace torvane::platform {

namespace {

QString pipePath(const QString& name)
{
    return QStringLiteral("\\\\.\\pipe\\") + name;
}

const wchar_t* wide(const QString& text)
{
    return reinterpret_cast<const wchar_t*>(text.utf16());
}

// A handle closed when it goes.
class Handle {
public:
    explicit Handle(HANDLE h = nullptr) : m_h(h == INVALID_HANDLE_VALUE ? nullptr : h) {}
    ~Handle()
    {
        if (m_h)
            CloseHandle(m_h);
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    HANDLE get() const { return m_h; }
    explicit operator bool() const { return m_h != nullptr; }

private:
    HANDLE m_h;
};

// The user a process runs as (its token's user), as a SID in a buffer.
std::vector<BYTE> userOf(HANDLE process)
{
    HANDLE token = nullptr;
    if (!OpenProcessToken(process, TOKEN_QUERY, &token))
        return {};
    const Handle owned(token);
    DWORD size = 0;
    GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    std::vector<BYTE> buffer(size);
    if (size == 0 || !GetTokenInformation(token, TokenUser, buffer.data(), size, &size))
        return {};
    return buffer;
}

PSID sidIn(std::vector<BYTE>& tokenUser)
{
    return reinterpret_cast<TOKEN_USER*>(tokenUser.data())->User.Sid;
}

// Whether the process at the server end of pipe runs as this process's user.
bool serverIsOurUser(HANDLE pipe)
{
    ULONG serverId = 0;
    if (!GetNamedPipeServerProcessId(pipe, &serverId))
        return false;
    const Handle server(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, serverId));
    if (!server)
        return false;
    std::vector<BYTE> theirs = userOf(server.get());
    std::vector<BYTE> ours = userOf(GetCurrentProcess());
    return !theirs.empty() && !ours.empty() && EqualSid(sidIn(theirs), sidIn(ours));
}

// A security descriptor that lets this user alone open the pipe.
class UserOnly {
public:
    UserOnly()
    {
        std::vector<BYTE> user = userOf(GetCurrentProcess());
        LPWSTR sid = nullptr;
        if (user.empty() || !ConvertSidToStringSidW(sidIn(user), &sid))
            return;
        const QString sddl = QStringLiteral("D:P(A;;GA;;;%1)").arg(QString::fromWCharArray(sid));
        LocalFree(sid);
        if (ConvertStringSecurityDescriptorToSecurityDescriptorW(wide(sddl), SDDL_REVISION_1, &m_descriptor, nullptr))
            m_attributes = {sizeof(SECURITY_ATTRIBUTES), m_descriptor, FALSE};
    }
    ~UserOnly()
    {
        if (m_descriptor)
            LocalFree(m_descriptor);
    }
    UserOnly(const UserOnly&) = delete;
    UserOnly& operator=(const UserOnly&) = delete;

    SECURITY_ATTRIBUTES* attributes() { return m_descriptor ? &m_attributes : nullptr; }

private:
    PSECURITY_DESCRIPTOR m_descriptor = nullptr;
    SECURITY_ATTRIBUTES m_attributes{};
};

} // namespace

QString FrontRequestSocketPath(const QString& lockPath)
{
    if (lockPath.isEmpty())
        return {};
    // A named pipe, whose names are machine-wide and hold no backslash: named
    // after the lock's place in the user's profile, so each user has one.
    const QByteArray place = QFileInfo(lockPath).absoluteFilePath().toLower().toUtf8();
    return QStringLiteral("torvane-")
        + QString::fromLatin1(QCryptographicHash::hash(place, QCryptographicHash::Sha256).toHex().left(32));
}

bool SendFrontRequest(const QString& socketPath)
{
    if (socketPath.isEmpty())
        return false;
    const QString path = pipePath(socketPath);
    const QDeadlineTimer deadline(FrontRequestSendTimeoutMs);
    HANDLE h = INVALID_HANDLE_VALUE;
    for (;;) {
        // Identification level: the server may learn who sends, never act as them.
        h = CreateFileW(wide(path), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                        SECURITY_SQOS_PRESENT | SECURITY_IDENTIFICATION, nullptr);
        if (h != INVALID_HANDLE_VALUE)
            break;
        // Every instance busy: wait for one, within the time.
        if (GetLastError() != ERROR_PIPE_BUSY || deadline.hasExpired()
            || !WaitNamedPipeW(wide(path), DWORD(std::max<qint64>(1, deadline.remainingTime()))))
            return false;
    }
    const Handle pipe(h);
    if (!serverIsOurUser(pipe.get())) {
        qCWarning(platform::log::cycle) << "the pipe" << socketPath << "is not held by a program of this user's:"
                                        << "no request sent";
        return false;
    }
    DWORD written = 0;
    return WriteFile(pipe.get(), FrontRequestMessage.constData(), DWORD(FrontRequestMessage.size()), &written, nullptr)
        && written == DWORD(FrontRequestMessage.size());
}

// The pipe's instances: one waiting for the next sender, and those being read.
class FrontRequestListener::Listening {
public:
    Listening(QString path, FrontRequestListener& owner) : m_path(std::move(path)), m_owner(owner)
    {
        m_retry.setSingleShot(true);
        m_retry.setInterval(1000);
        QObject::connect(&m_retry, &QTimer::timeout, &m_context, [this] { waitForNext(); });
    }

    ~Listening()
    {
        m_waiting.reset();
        m_peers.clear();
    }

    // The first instance: refused when the name is taken already. The
    // system refuses a first instance of a name in use; the program asks
    // first as well (Wine does not refuse it).
    bool start()
    {
        if (WaitNamedPipeW(wide(m_path), 1) || GetLastError() != ERROR_FILE_NOT_FOUND) {
            qCWarning(platform::log::cycle) << "the pipe" << m_path << "exists already: no listening for second copies";
            return false;
        }
        m_waiting = makeInstance(true);
        return m_waiting != nullptr;
    }

private:
    // One instance of the pipe, with its overlapped operation under way.
    struct Instance {
        Handle pipe;
        Handle event{CreateEventW(nullptr, TRUE, FALSE, nullptr)};
        OVERLAPPED overlapped{};
        QWinEventNotifier notifier;
        QTimer timeout;
        char buffer[64];
        QByteArray received;
        bool pending = false;

        explicit Instance(HANDLE h) : pipe(h), notifier(event.get()) { overlapped.hEvent = event.get(); }
        ~Instance()
        {
            notifier.setEnabled(false);
            if (pending) { // the system writes into overlapped until the operation ends
                CancelIoEx(pipe.get(), &overlapped);
                DWORD n = 0;
                GetOverlappedResult(pipe.get(), &overlapped, &n, TRUE);
            }
            DisconnectNamedPipe(pipe.get());
        }
    };

    std::unique_ptr<Instance> makeInstance(bool first)
    {
        DWORD openMode = PIPE_ACCESS_INBOUND | FILE_FLAG_OVERLAPPED;
        if (first)
            openMode |= FILE_FLAG_FIRST_PIPE_INSTANCE;
        const HANDLE h = CreateNamedPipeW(wide(m_path), openMode,
                                          PIPE_TYPE_BYTE | PIPE_READMODE_BYTE | PIPE_WAIT | PIPE_REJECT_REMOTE_CLIENTS,
                                          PIPE_UNLIMITED_INSTANCES, 0, 512, 0, m_userOnly.attributes());
        if (h == INVALID_HANDLE_VALUE) {
            const DWORD error = GetLastError();
            qCWarning(platform::log::cycle) << "no listening for second copies at" << m_path << ": error" << error;
            return nullptr;
        }
        auto instance = std::make_unique<Instance>(h);
        Instance* const i = instance.get();
        if (!i->event)
            return nullptr;
        QObject::connect(&i->notifier, &QWinEventNotifier::activated, &m_context, [this, i] { connected(i); });
        if (ConnectNamedPipe(h, &i->overlapped)) {
            SetEvent(i->event.get());
        } else {
            const DWORD error = GetLastError();
            if (error == ERROR_PIPE_CONNECTED)
                SetEvent(i->event.get());
            else if (error == ERROR_IO_PENDING)
                i->pending = true;
            else
                return nullptr;
        }
        return instance;
    }

    // The waiting instance has a sender: it is read, and a new one waits,
    // unless as many are being read as are served at once.
    void connected(Instance* i)
    {
        if (i != m_waiting.get())
            return read(i);
        DWORD n = 0;
        const bool ok = !i->pending || GetOverlappedResult(i->pipe.get(), &i->overlapped, &n, FALSE);
        i->pending = false;
        ResetEvent(i->event.get());
        std::unique_ptr<Instance> instance = std::move(m_waiting);
        if (ok) {
            i->timeout.setSingleShot(true);
            QObject::connect(&i->timeout, &QTimer::timeout, &m_context, [this, i] { drop(i); });
            i->timeout.start(FrontRequestReadTimeoutMs);
            m_peers.push_back(std::move(instance));
            startRead(i);
        }
        waitForNext();
    }

    void waitForNext()
    {
        if (m_waiting || int(m_peers.size()) >= MaxPeers)
            return;
        m_waiting = makeInstance(false);
        if (!m_waiting && !m_retry.isActive()) // out of handles, say: again in a moment
            m_retry.start();
    }

    void startRead(Instance* i)
    {
        const DWORD wanted = DWORD(
            std::min<qsizetype>(FrontRequestMessage.size() + 1 - i->received.size(), qsizetype(sizeof i->buffer)));
        ResetEvent(i->event.get());
        if (ReadFile(i->pipe.get(), i->buffer, wanted, nullptr, &i->overlapped) || GetLastError() == ERROR_IO_PENDING)
            i->pending = true;
        else
            drop(i); // the sender is gone
    }

    void read(Instance* i)
    {
        DWORD n = 0;
        const bool ok = GetOverlappedResult(i->pipe.get(), &i->overlapped, &n, FALSE);
        i->pending = false;
        if (!ok || n == 0)
            return drop(i);
        i->received.append(i->buffer, qsizetype(n));
        switch (ClassifyFrontRequestBytes(i->received)) {
        case FrontRequestBytes::Incomplete:
            return startRead(i);
        case FrontRequestBytes::Refused:
            return drop(i);
        case FrontRequestBytes::Request:
            drop(i);
            if (m_owner.m_onRequest)
                m_owner.m_onRequest();
            return;
        }
    }

    void drop(Instance* i)
    {
        i->notifier.setEnabled(false);
        i->timeout.stop();
        QTimer::singleShot(0, &m_context, [this, i] {
            m_peers.remove_if([i](const auto& peer) { return peer.get() == i; });
            waitForNext();
        });
    }

    QString m_path;
    FrontRequestListener& m_owner;
    UserOnly m_userOnly;
    QTimer m_retry;
    std::unique_ptr<Instance> m_waiting;
    std::list<std::unique_ptr<Instance>> m_peers;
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
    if (socketPath.isEmpty())
        return false;
    auto listening = std::make_unique<Listening>(pipePath(socketPath), *this);
    if (!listening->start())
        return false;
    m_listening = std::move(listening);
    return true;
}

} // namespace torvane::platform
