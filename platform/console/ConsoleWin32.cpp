#include "platform/Console.h"

#include "platform/console/PasswordLine.h"

#include <QByteArray>
#include <QDeadlineTimer>

#include <windows.h>

namespace torvane::platform {

namespace {

// Whether the console draws terminal sequences (PrepareConsole).
bool s_terminalSequences = true;

bool isConsole(HANDLE handle)
{
    DWORD mode = 0;
    return handle != nullptr && handle != INVALID_HANDLE_VALUE && GetFileType(handle) == FILE_TYPE_CHAR
        && GetConsoleMode(handle, &mode);
}

// The console's input and its mode from before the prompt, for the control
// handler to put back. Only the handler and PromptMode touch them.
HANDLE s_promptInput = nullptr;
DWORD s_promptSavedMode = 0;

// Ctrl+C, Ctrl+Break or the console window closing at the prompt: the mode
// from before the prompt back first, so the console echoes again for the
// program that reads it next; then the next handler, in the end the
// system's, ends the program as it ends any program. Runs on a thread of its
// own.
BOOL WINAPI restoreModeAndEnd(DWORD event)
{
    if (event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT || event == CTRL_CLOSE_EVENT)
        SetConsoleMode(s_promptInput, s_promptSavedMode);
    return FALSE;
}

// Sets the console's input for the prompt for as long as it lives: key by
// key, with no line editing and no echo of the console's own; a control
// event that ends the program meanwhile puts the mode back first.
class PromptMode {
public:
    explicit PromptMode(HANDLE in) : m_in(in)
    {
        if (!GetConsoleMode(m_in, &m_saved))
            return;
        s_promptInput = m_in;
        s_promptSavedMode = m_saved;
        m_handled = SetConsoleCtrlHandler(&restoreModeAndEnd, TRUE) != FALSE;
        m_active = SetConsoleMode(m_in, m_saved & ~DWORD(ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT)) != FALSE;
    }
    ~PromptMode()
    {
        if (m_active)
            SetConsoleMode(m_in, m_saved);
        if (m_handled)
            SetConsoleCtrlHandler(&restoreModeAndEnd, FALSE);
    }
    PromptMode(const PromptMode&) = delete;
    PromptMode& operator=(const PromptMode&) = delete;

private:
    HANDLE m_in;
    DWORD m_saved = 0;
    bool m_handled = false;
    bool m_active = false;
};

// Keys typed at a console, without echo, up to Enter. Nothing when the time
// is up first or the console cannot be read.
std::optional<QString> readConsoleLine(HANDLE in, const QDeadlineTimer& deadline)
{
    const PromptMode promptMode(in);
    PasswordKeyLine line;
    while (line.wantsMore()) {
        if (WaitForSingleObject(in, DWORD(deadline.remainingTime())) != WAIT_OBJECT_0)
            break;
        INPUT_RECORD record{};
        DWORD read = 0;
        if (!ReadConsoleInputW(in, &record, 1, &read))
            break;
        if (read != 1 || record.EventType != KEY_EVENT || !record.Event.KeyEvent.bKeyDown)
            continue;
        const wchar_t c = record.Event.KeyEvent.uChar.UnicodeChar;
        for (WORD n = 0; n < record.Event.KeyEvent.wRepeatCount && line.wantsMore(); ++n)
            line.add(char16_t(c));
    }
    return line.password();
}

// The bytes of a line read on a thread of its own, for input that cannot be
// waited on with a time limit (a pipe Wine cannot look into).
struct AsideRead {
    HANDLE in = nullptr;
    PasswordByteLine line;
};

DWORD WINAPI readAside(void* parameter)
{
    auto& r = *static_cast<AsideRead*>(parameter);
    while (r.line.wantsMore()) {
        char byte = 0;
        DWORD n = 0;
        if (!ReadFile(r.in, &byte, 1, &n, nullptr) || n == 0) {
            r.line.endOfInput();
            break;
        }
        r.line.add(byte);
    }
    return 0;
}

// Reads the rest of the line on a thread of its own, waiting for it no later
// than the deadline. A read still blocked then is cancelled; if it cannot be,
// its thread and buffer are left to the end of the program, which is near.
// Nothing when the line did not come in time.
std::optional<QString> readRestAside(HANDLE in, const QDeadlineTimer& deadline, const PasswordByteLine& line)
{
    auto* r = new AsideRead{in, line};
    const HANDLE thread = CreateThread(nullptr, 0, &readAside, r, 0, nullptr);
    if (!thread) {
        delete r;
        return std::nullopt;
    }
    DWORD waited = WaitForSingleObject(thread, DWORD(deadline.remainingTime()));
    if (waited != WAIT_OBJECT_0) {
        CancelSynchronousIo(thread);
        waited = WaitForSingleObject(thread, 200);
    }
    CloseHandle(thread);
    if (waited != WAIT_OBJECT_0)
        return std::nullopt;
    std::optional<QString> password;
    if (!deadline.hasExpired())
        password = r->line.password();
    delete r;
    return password;
}

// A line from a pipe or a file, as UTF-8 bytes. Nothing when no line (or no
// text before the end of input) came in time.
std::optional<QString> readByteLine(HANDLE in, const QDeadlineTimer& deadline)
{
    const bool pipe = GetFileType(in) == FILE_TYPE_PIPE;
    PasswordByteLine line;
    while (line.wantsMore()) {
        if (pipe) {
            DWORD available = 0;
            if (!PeekNamedPipe(in, nullptr, 0, nullptr, &available, nullptr)) {
                if (GetLastError() == ERROR_BROKEN_PIPE) {
                    line.endOfInput(); // the writer is gone
                    break;
                }
                // A pipe that cannot be looked into is read as it comes, within
                // the time limit all the same.
                return readRestAside(in, deadline, line);
            }
            if (available == 0) {
                if (deadline.hasExpired())
                    break;
                Sleep(10);
                continue;
            }
        }
        char byte = 0;
        DWORD n = 0;
        if (!ReadFile(in, &byte, 1, &n, nullptr) || n == 0) {
            line.endOfInput();
            break;
        }
        line.add(byte);
    }
    return line.password();
}

} // namespace

std::optional<QString> ReadPasswordLine(std::chrono::milliseconds timeLimit)
{
    const QDeadlineTimer deadline(timeLimit);
    const HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
    if (in == nullptr || in == INVALID_HANDLE_VALUE)
        return std::nullopt;
    if (!isConsole(in))
        return readByteLine(in, deadline);
    WriteStandardError(QStringLiteral("密码："));
    std::optional<QString> line = readConsoleLine(in, deadline);
    WriteStandardError(QStringLiteral("\n"));
    return line;
}

bool StandardOutputIsTerminal()
{
    return s_terminalSequences && isConsole(GetStdHandle(STD_OUTPUT_HANDLE));
}

bool StandardErrorIsTerminal()
{
    return isConsole(GetStdHandle(STD_ERROR_HANDLE));
}

namespace {

HANDLE standardHandle(DWORD which)
{
    const HANDLE handle = GetStdHandle(which);
    return handle == INVALID_HANDLE_VALUE ? nullptr : handle;
}

// The code page of text sent to a file or a pipe: the console's, as the
// shell's own lines are (cmd's "> file", PowerShell reading a program's
// output); without a console, the system's.
UINT redirectedCodePage()
{
    const UINT console = GetConsoleOutputCP();
    return console != 0 ? console : GetACP();
}

void writeTo(DWORD which, const QString& text)
{
    const HANDLE handle = standardHandle(which);
    if (!handle || text.isEmpty())
        return;
    DWORD written = 0;
    if (isConsole(handle)) {
        WriteConsoleW(handle, reinterpret_cast<const wchar_t*>(text.utf16()), DWORD(text.size()), &written, nullptr);
        return;
    }
    // Text the code page cannot hold (Chinese on a Western system) goes as
    // UTF-8 rather than as question marks.
    const UINT codePage = redirectedCodePage();
    QByteArray bytes;
    BOOL lossy = FALSE;
    if (codePage != CP_UTF8 && codePage != CP_UTF7) {
        const auto* wide = reinterpret_cast<const wchar_t*>(text.utf16());
        const int size = WideCharToMultiByte(codePage, 0, wide, int(text.size()), nullptr, 0, nullptr, &lossy);
        bytes.resize(size);
        WideCharToMultiByte(codePage, 0, wide, int(text.size()), bytes.data(), size, nullptr, nullptr);
    }
    if (codePage == CP_UTF8 || codePage == CP_UTF7 || lossy)
        bytes = text.toUtf8();
    WriteFile(handle, bytes.constData(), DWORD(bytes.size()), &written, nullptr);
}

} // namespace

void WriteStandardOutput(const QString& text)
{
    writeTo(STD_OUTPUT_HANDLE, text);
}

void WriteStandardError(const QString& text)
{
    writeTo(STD_ERROR_HANDLE, text);
}

bool HasStandardOutput()
{
    return standardHandle(STD_OUTPUT_HANDLE) != nullptr;
}

void ShowTextInBox(const QString& text)
{
    MessageBoxW(nullptr, reinterpret_cast<const wchar_t*>(text.utf16()), L"Torvane", MB_OK | MB_ICONINFORMATION);
}

void PrepareConsole()
{
    // The progress bar is redrawn in place with terminal sequences, which a
    // console draws only when asked to; where it cannot, the bar's escape
    // codes would show as text, so the output counts as no terminal then.
    const HANDLE out = standardHandle(STD_OUTPUT_HANDLE);
    DWORD mode = 0;
    if (out && GetConsoleMode(out, &mode) && !(mode & ENABLE_VIRTUAL_TERMINAL_PROCESSING)
        && !SetConsoleMode(out, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING))
        s_terminalSequences = false;
}

void PrepareStandardStreams()
{
    // A write to a pipe whose reader has ended fails (ERROR_NO_DATA) and a
    // missing stream is written to not at all (writeTo): nothing ends the run.
}

} // namespace torvane::platform
