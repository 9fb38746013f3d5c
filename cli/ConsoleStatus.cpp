#include "cli/ConsoleStatus.h"

#include "cli/TerminalText.h"

#include <algorithm>

namespace torvane::cli {

namespace {

constexpr int BarCells = 20;
// Back to the start of the line, and erase it.
constexpr char EraseLine[] = "\r\x1b[K";

} // namespace

ConsoleStatus::ConsoleStatus(std::function<void(const QByteArray&)> write, const platform::Clock& clock, bool terminal)
    : m_write(std::move(write)), m_clock(clock), m_terminal(terminal)
{
}

void ConsoleStatus::show(const QString& text)
{
    if (m_closed)
        return;
    m_last = text;
    eraseBar();
    m_write(m_clock.now().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toUtf8() + "  " + TerminalText(text).toUtf8()
            + '\n');
}

void ConsoleStatus::progress(int value, int maximum)
{
    if (m_closed || !m_terminal || maximum <= 0)
        return;
    const int filled = std::clamp(value, 0, maximum) * BarCells / maximum;
    const QByteArray bar = '[' + QByteArray(filled, '#') + QByteArray(BarCells - filled, '.') + ']';
    if (bar == m_bar)
        return;
    m_bar = bar;
    m_write(EraseLine + bar);
}

void ConsoleStatus::close()
{
    eraseBar();
    m_closed = true;
}

void ConsoleStatus::eraseBar()
{
    if (m_bar.isEmpty())
        return;
    m_bar.clear();
    m_write(EraseLine);
}

} // namespace torvane::cli
