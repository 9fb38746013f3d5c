#include "app/Startup.h"

#include <QByteArray>

#include <windows.h>

namespace torvane::app {

void PrepareProcess()
{
    // Libraries are loaded from the program's own folder and the system's
    // only: never from the current folder or the PATH, where anyone could
    // have put a library of the same name.
    SetDefaultDllDirectories(LOAD_LIBRARY_SEARCH_APPLICATION_DIR | LOAD_LIBRARY_SEARCH_SYSTEM32);
    // The regular expressions' JIT keeps a stack per thread, which a MinGW
    // build of Qt fails to free when a thread ends: the first fetch that
    // logs on its worker thread would bring the program down as the thread
    // ends. The log's masking is short work; it runs without the JIT.
    qputenv("QT_ENABLE_REGEXP_JIT", "0");
}

void PrepareWindowedRun()
{
}

} // namespace torvane::app
