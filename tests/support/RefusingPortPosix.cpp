/*
 * Binds a TCP socket to a loopback port and holds it without calling listen, so connections to
 * that port are refused until the destructor closes the socket.
 */
#include "tests/support/RefusingPort.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace torvane::testing {

namespace {
constexpr std::uintptr_t NoSocket = std::uintptr_t(-1);
}

RefusingPort::RefusingPort()
{
    const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
    m_socket = socket < 0 ? NoSocket : std::uintptr_t(socket);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    // sin_port is still 0 here, so bind picks a free port; getsockname then reads back which one.
    if (socket >= 0 && ::bind(socket, reinterpret_cast<sockaddr*>(&address), length) == 0
        && ::getsockname(socket, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        m_port = ntohs(address.sin_port);
}

RefusingPort::~RefusingPort()
{
    if (m_socket != NoSocket)
        ::close(int(m_socket));
}

} // namespace torvane::testing
