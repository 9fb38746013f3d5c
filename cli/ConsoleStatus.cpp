#include "cli/ConsoleStatus.h"

#include <algorithm>

namespace torvane::cli {

namespace {

constexpr int BarCells = 20;
// Carriage return, then erase to the end of the line.
constexpr char RedrawLine[] = "\r\x1b[K";

} // namespace

ConsoleStatus::ConsoleStatus(std::function<void(const QByteArray&)> write, const platform::Clock& clock,
                             bool terminal)
    : m_write(std::move(write)), m_clock(clock), m_terminal(terminal)
{
}

void ConsoleStatus::show(const QString& text)
{
    if (m_closed)
        return;
    m_last = text;
    const QByteArray line =
        m_clock.now().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toUtf8() + "  " + text.toUtf8();
    if (!m_terminal) {
        m_write(line + '\n');
        return;
    }
    // The previous line keeps its text and loses its bar.
    if (m_lineOpen)
        redraw("\n");
    m_line = line;
    m_lineOpen = true;
    redraw({});
}

void ConsoleStatus::progress(int value, int maximum)
{
    if (m_closed || !m_terminal || !m_lineOpen || maximum <= 0)
        return;
    const int filled = std::clamp(value, 0, maximum) * BarCells / maximum;
    redraw("  [" + QByteArray(filled, '#') + QByteArray(BarCells - filled, '.') + ']');
}

void ConsoleStatus::close()
{
    if (m_closed)
        return;
    if (m_lineOpen)
        redraw("\n");
    m_lineOpen = false;
    m_closed = true;
}

void ConsoleStatus::redraw(const QByteArray& tail)
{
    m_write(RedrawLine + m_line + tail);
}

} // namespace torvane::cli
