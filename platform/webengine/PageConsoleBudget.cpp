/*
 * Rations console lines by minute. Both admit and takeLeftOut zero the count they hand over, so
 * whichever comes first reports it and no line is counted twice.
 */
#include "platform/webengine/PageConsoleBudget.h"

namespace torvane::platform {

PageConsoleBudget::Admission PageConsoleBudget::admit(Clock::time_point now)
{
    // A line exactly one minute after the start already opens a new minute.
    if (!m_minuteStart || now >= *m_minuteStart + Minute) {
        const int leftOut = m_leftOut;
        m_minuteStart = now;
        // The opening line counts itself, so 19 more fit before lines are left out.
        m_logged = 1;
        m_leftOut = 0;
        return {true, leftOut};
    }
    if (m_logged < LinesPerMinute) {
        ++m_logged;
        return {true, 0};
    }
    ++m_leftOut;
    return {false, 0};
}

int PageConsoleBudget::takeLeftOut(Clock::time_point now)
{
    if (!m_minuteStart || now < *m_minuteStart + Minute)
        return 0;
    const int leftOut = m_leftOut;
    // The minute's start stays, so the next admit still opens a new minute, with nothing to
    // report.
    m_leftOut = 0;
    return leftOut;
}

std::optional<PageConsoleBudget::Clock::time_point> PageConsoleBudget::minuteEnd() const
{
    if (!m_minuteStart)
        return std::nullopt;
    return *m_minuteStart + Minute;
}

QString PageConsoleLeftOutText(int leftOut)
{
    return QStringLiteral("%1 %2 left out: the page wrote more than %3 lines to its console within a minute")
        .arg(leftOut)
        .arg(leftOut == 1 ? QStringLiteral("line") : QStringLiteral("lines"))
        .arg(PageConsoleBudget::LinesPerMinute);
}

} // namespace torvane::platform
