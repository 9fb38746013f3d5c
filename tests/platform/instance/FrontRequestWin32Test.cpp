// The running copy's named pipe: its name, and a pipe of that name someone
// made first.
#include "tests/platform/instance/FrontRequestFixture.h"

#include <windows.h>

namespace torvane::testing {

bool sendBytes(const QString& name, const QByteArray& bytes)
{
    const QString path = QStringLiteral("\\\\.\\pipe\\") + name;
    const auto* wide = reinterpret_cast<const wchar_t*>(path.utf16());
    HANDLE pipe = INVALID_HANDLE_VALUE;
    for (int tries = 0; pipe == INVALID_HANDLE_VALUE && tries < 50; ++tries) {
        pipe = CreateFileW(wide, GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        if (pipe == INVALID_HANDLE_VALUE && (GetLastError() != ERROR_PIPE_BUSY || !WaitNamedPipeW(wide, 2000)))
            Sleep(20);
    }
    if (pipe == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    if (!bytes.isEmpty())
        WriteFile(pipe, bytes.constData(), DWORD(bytes.size()), &written, nullptr);
    CloseHandle(pipe);
    return true;
}

namespace {

using namespace torvane::platform;

// A named pipe: one name for each lock's place, so each user has their own.
TEST_F(FrontRequestTest, ThePipeIsNamedAfterTheLock)
{
    EXPECT_TRUE(m_socket.startsWith(QStringLiteral("torvane-"))) << m_socket.toStdString();
    EXPECT_FALSE(m_socket.contains(u'\\') || m_socket.contains(u'/'));
    EXPECT_EQ(m_socket, FrontRequestSocketPath(m_folder.filePath(QStringLiteral("torvane.lock"))));
    EXPECT_NE(m_socket, FrontRequestSocketPath(m_folder.filePath(QStringLiteral("other/torvane.lock"))));
    EXPECT_EQ(FrontRequestSocketPath(QString()), QString());
    EXPECT_TRUE(m_listener.listen(m_socket));
}

// A pipe of that name made before the program's (by anyone) is never joined:
// the program does without the message rather than listen on a pipe another
// may be reading.
TEST_F(FrontRequestTest, APipeMadeBeforeItsOwnIsNeverJoined)
{
    const QString path = QStringLiteral("\\\\.\\pipe\\") + m_socket;
    const HANDLE squatter = CreateNamedPipeW(reinterpret_cast<const wchar_t*>(path.utf16()), PIPE_ACCESS_INBOUND,
                                             PIPE_TYPE_BYTE, PIPE_UNLIMITED_INSTANCES, 0, 512, 0, nullptr);
    ASSERT_NE(squatter, INVALID_HANDLE_VALUE);
    EXPECT_FALSE(m_listener.listen(m_socket));
    CloseHandle(squatter);
    EXPECT_TRUE(m_listener.listen(m_socket));
    EXPECT_TRUE(sendRequest());
    EXPECT_TRUE(waitForRequests(1));
}
} // namespace

} // namespace torvane::testing
