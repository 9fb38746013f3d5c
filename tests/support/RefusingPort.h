#pragma once

#include <cstdint>

namespace torvane::testing {

// A port on 127.0.0.1 that refuses connections: bound, never listening.
class RefusingPort {
public:
    RefusingPort();
    ~RefusingPort();
    RefusingPort(const RefusingPort&) = delete;
    RefusingPort& operator=(const RefusingPort&) = delete;

    // 0 when no port could be bound.
    int port() const { return m_port; }

private:
    std::uintptr_t m_socket; // the system's socket handle
    int m_port = 0;
};

} // namespace torvane::testing
