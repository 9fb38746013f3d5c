#include "platform/Console.h"

#include "platform/console/PasswordLine.h"

#include <QByteArray>
#include <QDeadlineTimer>

#include <cerrno>
#include <csignal>
#include <iterator>

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace torvane::platform {

namespace {

// Writes all of bytes to fd, giving up at the first write that fails (a pipe
// whose reader has ended, a full disk, a closed descriptor): what is left is
// lost, and nothing else happens.
void writeAll(int fd, const QByteArray& bytes)
{
    const char* next = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, next, std::size_t(left));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        next += n;
        left -= n;
    }
}

const QByteArray Prompt = QByteArrayLiteral("密码：");

// The terminal's settings from before the prompt turned its echo off, for
// the signal handlers to put back; the write end of the pipe on which they
// wake the prompt; and whether Ctrl+Z asked the prompt to stop. Only the
// signal handlers and EchoOff touch them.
volatile sig_atomic_t s_echoFd = -1;
termios s_echoSaved{};
volatile sig_atomic_t s_wakeFd = -1;
volatile sig_atomic_t s_stopAsked = 0;

void restoreEcho()
{
    if (s_echoFd >= 0)
        tcsetattr(s_echoFd, TCSANOW, &s_echoSaved);
}

void wakePrompt()
{
    if (s_wakeFd < 0)
        return;
    const char byte = 0;
    [[maybe_unused]] const ssize_t n = ::write(s_wakeFd, &byte, 1);
}

// A signal that ends the program at the prompt (Ctrl+C, Ctrl+\, the terminal
// closing, SIGTERM): the echo back on, then ended as the signal ends any
// program.
void restoreEchoAndEnd(int signal)
{
    restoreEcho();
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

// Ctrl+Z: the echo back on at once; the prompt then stops the program
// (EchoOff::serveSignals), outside the handler.
void restoreEchoAndAskToStop(int)
{
    const int savedErrno = errno;
    restoreEcho();
    s_stopAsked = 1;
    wakePrompt();
    errno = savedErrno;
}

// Going on after any stop: the prompt looks at the terminal again, which
// the shell may have set its own way meanwhile.
void wakeOnContinue(int)
{
    const int savedErrno = errno;
    wakePrompt();
    errno = savedErrno;
}

struct Handled {
    int signal;
    void (*handler)(int);
};

constexpr Handled PromptSignals[] = {
    {SIGINT, &restoreEchoAndEnd}, {SIGQUIT, &restoreEchoAndEnd},       {SIGTERM, &restoreEchoAndEnd},
    {SIGHUP, &restoreEchoAndEnd}, {SIGTSTP, &restoreEchoAndAskToStop}, {SIGCONT, &wakeOnContinue},
};

// The terminal modes the prompt sets: a line at a time, signals from the
// keyboard, no echo.
constexpr tcflag_t PromptModes = ECHO | ICANON | ISIG;

// Turns the terminal's echo off for as long as it lives. A signal that ends
// the program meanwhile puts the echo back on first; Ctrl+Z puts it back on
// and stops the program, which on going on turns it off and asks again.
class EchoOff {
public:
    explicit EchoOff(int fd) : m_fd(fd)
    {
        if (tcgetattr(m_fd, &m_saved) != 0)
            return;
        m_quiet = m_saved;
        m_quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        if (pipe2(m_wake, O_CLOEXEC | O_NONBLOCK) != 0)
            m_wake[0] = m_wake[1] = -1;
        s_echoSaved = m_saved;
        s_wakeFd = m_wake[1];
        s_stopAsked = 0;
        s_echoFd = m_fd;
        for (std::size_t i = 0; i < std::size(PromptSignals); ++i) {
            struct sigaction handled {};
            handled.sa_handler = PromptSignals[i].handler;
            sigemptyset(&handled.sa_mask);
            sigaction(PromptSignals[i].signal, &handled, &m_previous[i]);
        }
        m_active = tcsetattr(m_fd, TCSAFLUSH, &m_quiet) == 0;
    }
    ~EchoOff()
    {
        if (m_active)
            tcsetattr(m_fd, TCSAFLUSH, &m_saved);
        if (s_echoFd < 0)
            return;
        s_echoFd = -1;
        s_wakeFd = -1;
        for (std::size_t i = 0; i < std::size(PromptSignals); ++i)
            sigaction(PromptSignals[i].signal, &m_previous[i], nullptr);
        for (const int fd : m_wake)
            if (fd >= 0)
                ::close(fd);
        // A Ctrl+Z that came as the line ended still stops the program.
        if (s_stopAsked)
            std::raise(SIGTSTP);
    }
    EchoOff(const EchoOff&) = delete;
    EchoOff& operator=(const EchoOff&) = delete;

    // Where the signal handlers wake the prompt; -1 when there is no such pipe.
    int wakeFd() const { return m_wake[0]; }

    // Does what the signal handlers asked for. After Ctrl+Z the program
    // stops as Ctrl+Z stops any program (the terminal echoing meanwhile);
    // after that or any other stop, a terminal no longer set for the prompt
    // (the echo on) is set again, dropping what was typed of the line, and
    // the prompt is shown again.
    void serveSignals()
    {
        char bytes[16];
        while (m_wake[0] >= 0 && ::read(m_wake[0], bytes, sizeof bytes) > 0) {}
        if (s_stopAsked) {
            s_stopAsked = 0;
            stop();
        }
        termios now{};
        if (!m_active || tcgetattr(m_fd, &now) != 0 || (now.c_lflag & PromptModes) == (m_quiet.c_lflag & PromptModes))
            return;
        if (tcsetattr(m_fd, TCSAFLUSH, &m_quiet) == 0)
            writeAll(STDERR_FILENO, Prompt);
    }

private:
    // Stops the program with SIGTSTP's own handling, and comes back here
    // when it goes on. In a process group no shell looks after (an orphaned
    // one) the system does not stop it, as it does not stop any program there.
    static void stop()
    {
        struct sigaction byDefault {};
        byDefault.sa_handler = SIG_DFL;
        sigemptyset(&byDefault.sa_mask);
        struct sigaction mine {};
        sigaction(SIGTSTP, &byDefault, &mine);
        std::raise(SIGTSTP);
        sigaction(SIGTSTP, &mine, nullptr);
    }

    int m_fd;
    termios m_saved{};
    termios m_quiet{};
    int m_wake[2] = {-1, -1};
    struct sigaction m_previous[std::size(PromptSignals)]{};
    bool m_active = false;
};

// Keeps SIGPIPE from ending the process. A handler that does nothing rather
// than SIG_IGN: a program started from this one (gsettings, for the proxy)
// gets the signal's default back, as a program expects to find it.
void ignoreClosedPipe(int)
{
}

} // namespace

std::optional<QString> ReadPasswordLine(std::chrono::milliseconds timeLimit)
{
    const bool terminal = isatty(STDIN_FILENO) == 1;
    std::optional<EchoOff> echoOff;
    if (terminal) {
        writeAll(STDERR_FILENO, Prompt);
        echoOff.emplace(STDIN_FILENO);
    }

    PasswordByteLine line;
    QDeadlineTimer deadline(timeLimit);
    while (line.wantsMore()) {
        pollfd in[2] = {{STDIN_FILENO, POLLIN, 0}, {echoOff ? echoOff->wakeFd() : -1, POLLIN, 0}};
        const int ready = poll(in, 2, int(deadline.remainingTime()));
        if (ready < 0 && errno == EINTR) {
            if (echoOff)
                echoOff->serveSignals();
            continue;
        }
        if (ready <= 0)
            break; // the time is up, or the input cannot be waited for
        if (in[1].revents != 0) {
            echoOff->serveSignals();
            continue;
        }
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
    if (terminal)
        writeAll(STDERR_FILENO, QByteArrayLiteral("\n"));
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
    writeAll(STDOUT_FILENO, text.toUtf8());
}

void WriteStandardError(const QString& text)
{
    writeAll(STDERR_FILENO, text.toUtf8());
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

void PrepareStandardStreams()
{
    struct sigaction ignored {};
    ignored.sa_handler = &ignoreClosedPipe;
    sigemptyset(&ignored.sa_mask);
    ignored.sa_flags = SA_RESTART;
    sigaction(SIGPIPE, &ignored, nullptr);

    // A standard stream the program was started without would otherwise
    // give its number to the next file or connection the run opens.
    for (const int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
        if (fcntl(fd, F_GETFD) != -1 || errno != EBADF)
            continue;
        const int null = ::open("/dev/null", O_RDWR);
        if (null >= 0 && null != fd) {
            ::dup2(null, fd);
            ::close(null);
        }
    }
}

} // namespace torvane::platform
