#include "platform/Console.h"

#include "platform/console/PasswordLine.h"

#include <QByteArray>
#include <QDeadlineTimer>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <iterator>

#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace torvane::platform {

namespace {

// The terminal's settings while its echo is off, for a signal that ends the
// program at the prompt (Ctrl+C, Ctrl+\\, the terminal closing) to put back
// first. Only the signal handler and EchoOff touch them.
volatile sig_atomic_t s_echoFd = -1;
termios s_echoSaved{};

void restoreEchoAndEnd(int signal)
{
    if (s_echoFd >= 0)
        tcsetattr(s_echoFd, TCSANOW, &s_echoSaved);
    // Then ended as the signal ends any program.
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

constexpr int EndingSignals[] = {SIGINT, SIGQUIT, SIGTERM, SIGHUP};

// Turns the terminal's echo off for as long as it lives, and puts it back
// on when a signal ends the program meanwhile.
class EchoOff {
public:
    explicit EchoOff(int fd) : m_fd(fd)
    {
        if (tcgetattr(m_fd, &m_saved) != 0)
            return;
        s_echoSaved = m_saved;
        s_echoFd = m_fd;
        struct sigaction restore {};
        restore.sa_handler = &restoreEchoAndEnd;
        sigemptyset(&restore.sa_mask);
        for (std::size_t i = 0; i < std::size(EndingSignals); ++i)
            sigaction(EndingSignals[i], &restore, &m_previous[i]);
        termios quiet = m_saved;
        quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        m_active = tcsetattr(m_fd, TCSAFLUSH, &quiet) == 0;
    }
    ~EchoOff()
    {
        if (m_active)
            tcsetattr(m_fd, TCSAFLUSH, &m_saved);
        if (s_echoFd < 0)
            return;
        s_echoFd = -1;
        for (std::size_t i = 0; i < std::size(EndingSignals); ++i)
            sigaction(EndingSignals[i], &m_previous[i], nullptr);
    }
    EchoOff(const EchoOff&) = delete;
    EchoOff& operator=(const EchoOff&) = delete;

private:
    int m_fd;
    termios m_saved{};
    struct sigaction m_previous[std::size(EndingSignals)]{};
    bool m_active = false;
};

} // namespace

std::optional<QString> ReadPasswordLine(std::chrono::milliseconds timeLimit)
{
    const bool terminal = isatty(STDIN_FILENO) == 1;
    std::optional<EchoOff> echoOff;
    if (terminal) {
        std::fputs("密码：", stderr);
        std::fflush(stderr);
        echoOff.emplace(STDIN_FILENO);
    }

    PasswordByteLine line;
    QDeadlineTimer deadline(timeLimit);
    while (line.wantsMore()) {
        pollfd in{STDIN_FILENO, POLLIN, 0};
        const int ready = poll(&in, 1, int(deadline.remainingTime()));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            break; // the time is up, or the input cannot be waited for
        char byte = 0;
        const ssize_t n = read(STDIN_FILENO, &byte, 1);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            break;
        if (n == 0) {
            line.endOfInput();
            break;
        }
        line.add(byte);
    }
    if (terminal) {
        std::fputs("\n", stderr);
        std::fflush(stderr);
    }
    return line.password();
}

bool StandardOutputIsTerminal()
{
    return isatty(STDOUT_FILENO) == 1;
}

bool StandardErrorIsTerminal()
{
    return isatty(STDERR_FILENO) == 1;
}

void WriteStandardOutput(const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), stdout);
    std::fflush(stdout);
}

void WriteStandardError(const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), stderr);
    std::fflush(stderr);
}

bool HasStandardOutput()
{
    return true;
}

void ShowTextInBox(const QString&)
{
}

void PrepareConsole()
{
}

} // namespace torvane::platform
