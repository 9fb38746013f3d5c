#pragma once

#include <QString>

#include <chrono>
#include <optional>

namespace torvane::platform {

// How much of a page's console goes into the log. The log file is kept below
// 256 KB with one older file beside it, and a line of the console may be 4096
// characters long: a page writing without end (an error in a loop, a script
// that writes at every frame) would push every earlier line out of both in a
// moment. So a page's console has LinesPerMinute lines in each minute, the
// minute starting at the first line after the last minute ended. The lines
// past them are left out and counted, and the count goes into the log once,
// when the next line may go in again or when the minute ends, whichever
// comes first. Twenty lines at their longest are 80 K characters, less than
// the file even in Chinese (240 KB), so a flood leaves what was logged before
// it, at worst in the older file; and all of a page's few errors as it loads
// go in. The times are given, never read here: the browser gives its
// monotonic clock's, the tests their own.
class PageConsoleBudget {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr int LinesPerMinute = 20;
    static constexpr std::chrono::minutes Minute{1};

    struct Admission {
        bool logged = false; // the line goes into the log
        int leftOutBefore = 0; // the lines left out before it, to be logged first (PageConsoleLeftOutText)
    };

    // The page writes a line to its console at now.
    Admission admit(Clock::time_point now);

    // The lines left out in the minute that has ended by now, once: 0 when
    // the minute has not ended, left none out, or they were counted already.
    int takeLeftOut(Clock::time_point now);

    // The end of the minute a line went into last: when takeLeftOut may have
    // a count. Nothing before the first line.
    std::optional<Clock::time_point> minuteEnd() const;

private:
    std::optional<Clock::time_point> m_minuteStart;
    int m_logged = 0; // lines in the log from this minute
    int m_leftOut = 0; // lines left out and not yet counted in the log
};

// The line that says how many lines of a page's console were left out.
QString PageConsoleLeftOutText(int leftOut);

} // namespace torvane::platform
