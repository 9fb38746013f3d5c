#pragma once

#include <QObject>

#include <functional>

namespace torvane::platform {

// The span in which a blocking fetch waits for its reply on the user-interface
// thread. The thread keeps painting and answering the window manager, but the
// program's own handlers do not run: the caller of the fetch must find the
// program exactly as it left it.
//
// While a FetchWait exists (they nest):
// - spontaneous user input and close requests that reach the program are
//   held, and delivered in order from the event loop once no wait runs; a
//   wait that starts before then (one request right after another) keeps
//   holding them. Drag and drop is refused;
// - runWhenFree() holds the callbacks that drive the program (timer ticks,
//   the browser's reports) and runs them from the event loop after the wait:
//   at the next "let pending events run" or when the handler that fetched
//   returns, never in the middle of it.
//
// Use it on the user-interface thread only.
class FetchWait final {
public:
    FetchWait();
    ~FetchWait();
    FetchWait(const FetchWait&) = delete;
    FetchWait& operator=(const FetchWait&) = delete;

    // True while a fetch waits.
    static bool active();

    // Runs action now, or, while a fetch waits, once the wait is over, in the
    // order of the calls. An action whose context has been destroyed by then
    // is dropped.
    static void runWhenFree(QObject* context, std::function<void()> action);
};

} // namespace torvane::platform
