// A session bus that accepts connections and never answers: QtKeychain would
// wait for ever, the store gives up at its time limit.
#include "platform/credentials/KeychainCredentialStore.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTemporaryDir>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <utility>

using torvane::platform::KeychainCredentialStore;
using namespace std::chrono_literals;

namespace {

// A listening Unix socket that is never accepted from: connecting succeeds,
// the bus handshake then waits for ever.
class SilentBus {
public:
    SilentBus()
    {
        if (!m_folder.isValid())
            return;
        const QByteArray path = m_folder.filePath(QStringLiteral("bus")).toLocal8Bit();
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        if (std::size_t(path.size()) >= sizeof address.sun_path)
            return;
        std::memcpy(address.sun_path, path.constData(), std::size_t(path.size()));
        m_socket = ::socket(AF_UNIX, SOCK_STREAM, 0);
        if (m_socket < 0 || ::bind(m_socket, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0
            || ::listen(m_socket, 16) != 0)
            return;
        m_address = "unix:path=" + path;
    }
    ~SilentBus()
    {
        if (m_socket >= 0)
            ::close(m_socket);
    }
    SilentBus(const SilentBus&) = delete;
    SilentBus& operator=(const SilentBus&) = delete;

    // Empty when the socket could not be set up.
    QByteArray address() const { return m_address; }

private:
    QTemporaryDir m_folder;
    int m_socket = -1;
    QByteArray m_address;
};

// One test only: this process's D-Bus connection must never have seen another
// address.
TEST(StalledKeyring, TheFirstOperationGivesUpAtTheTimeLimitAndLaterOnesAtOnce)
{
    SilentBus bus;
    ASSERT_FALSE(bus.address().isEmpty()) << "could not set up the silent bus";
    qputenv("DBUS_SESSION_BUS_ADDRESS", bus.address());

    constexpr auto limit = 1000ms;
    KeychainCredentialStore store(QStringLiteral("Torvane"), limit);
    const QString entry = QStringLiteral("RememberedPassword:/tmp/stalled/Dud.ini");

    // The first job never finishes and runs out at the limit. QtKeychain runs
    // its jobs one at a time, so a later one would never even start: from
    // then on the store is not asked again and every operation fails at once.
    const auto timed = [&](auto operation) {
        QElapsedTimer clock;
        clock.start();
        const bool succeeded = operation();
        return std::pair(succeeded, std::chrono::milliseconds(clock.elapsed()));
    };
    const auto [read, readTime] = timed([&] { return store.read(entry).has_value(); });
    EXPECT_FALSE(read);
    EXPECT_GE(readTime, limit) << "the read gave up before its time limit";
    EXPECT_LT(readTime, limit + 2000ms) << "the read outlasted its time limit";

    KeychainCredentialStore another(QStringLiteral("Torvane"), limit); // the same run
    const std::pair<const char*, std::function<bool()>> later[] = {
        {"write", [&] { return store.write(entry, QStringLiteral("secret")); }},
        {"remove", [&] { return store.remove(entry); }},
        {"read again", [&] { return store.read(entry).has_value(); }},
        {"another store's write", [&] { return another.write(entry, QStringLiteral("secret")); }},
    };
    for (const auto& [what, operation] : later) {
        const auto [succeeded, elapsed] = timed(operation);
        EXPECT_FALSE(succeeded) << what << " reported success";
        EXPECT_LT(elapsed, limit / 2) << what << " waited behind the stalled job";
    }
}

} // namespace
