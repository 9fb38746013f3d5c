// torvane.com, the console's Torvane on Windows. cmd and PowerShell run it
// when the user types "torvane" (.COM comes before .EXE), and wait for it as
// for any console program: the command-line modes (--work-once, --help,
// --version) run here, print to this console or to where the output is sent,
// read a password from a console that is theirs alone, and leave their exit
// code in %ERRORLEVEL% / $LASTEXITCODE. Any other command line opens the
// windows: torvane.exe beside this program, started on its own, with no
// console, so that closing this one never ends it.
#include "app/CommandLineModes.h"
#include "app/Startup.h"
#include "platform/Console.h"

#include <QString>

#include <iterator>

#include <windows.h>

using namespace torvane;

namespace {

// The command line after the program's own name, as Windows passed it.
QString argumentsAfterProgramName()
{
    const QString line = QString::fromWCharArray(GetCommandLineW());
    qsizetype i = 0;
    if (line.startsWith(u'"')) {
        i = line.indexOf(u'"', 1);
        i = i < 0 ? line.size() : i + 1;
    } else {
        while (i < line.size() && line[i] != u' ' && line[i] != u'\t')
            ++i;
    }
    return line.mid(i);
}

// Starts torvane.exe beside this program with the same arguments; 0 when it
// started.
int startWindows()
{
    wchar_t self[MAX_PATH * 4];
    const DWORD length = GetModuleFileNameW(nullptr, self, DWORD(std::size(self)));
    if (length == 0 || length >= std::size(self))
        return 1;
    QString program = QString::fromWCharArray(self, int(length));
    program = program.left(program.lastIndexOf(u'.')) + QStringLiteral(".exe");
    QString commandLine = u'"' + program + u'"' + argumentsAfterProgramName();

    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    // No console and no handles of this one: the windows live on their own.
    if (!CreateProcessW(reinterpret_cast<const wchar_t*>(program.utf16()),
                        reinterpret_cast<wchar_t*>(commandLine.data()), nullptr, nullptr, FALSE,
                        DETACHED_PROCESS | CREATE_NEW_PROCESS_GROUP, nullptr, nullptr, &startup, &process)) {
        platform::WriteStandardError(
            QStringLiteral("torvane: %1 无法启动（错误 %2）\n").arg(program).arg(GetLastError()));
        return 1;
    }
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    // As in torvane.exe: libraries only from the program's folder and the
    // system's, and the regular expressions without their JIT.
    app::PrepareProcess();
    platform::PrepareConsole();
    if (const std::optional<int> exitCode = app::RunCommandLineModes(argc, argv))
        return *exitCode;
    return startWindows();
}
