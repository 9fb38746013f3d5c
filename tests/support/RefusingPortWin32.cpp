/*
 * Holds a bound TCP socket that never listens, on a loopback port Winsock picks, from the
 * constructor to the destructor.
 */
#include "tests/support/RefusingPort.h"

#include <winsock2.h>
#include <ws2tcpip.h>

namespace torvane::testing {

RefusingPort::RefusingPort()
{
    // Winsock counts its users: this one's start is ended by the destructor.
    WSADATA data;
    WSAStartup(MAKEWORD(2, 2), &data);
    const SOCKET socket = ::socket(AF_INET, SOCK_STREAM, 0);
    m_socket = socket;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    // When a step fails m_port stays 0, but a socket already made is kept for the destructor to
    // close.
    if (socket != INVALID_SOCKET && ::bind(socket, reinterpret_cast<sockaddr*>(&address), length) == 0
        && ::getsockname(socket, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        m_port = ntohs(address.sin_port);
}

RefusingPort::~RefusingPort()
{
    // The socket goes first, while Winsock is still started.
    if (m_socket != INVALID_SOCKET)
        ::closesocket(m_socket);
    WSACleanup();
}

} // namespace torvane::testing
