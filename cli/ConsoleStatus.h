#pragma once

#include "platform/Clock.h"

#include <QByteArray>
#include <QString>

#include <functional>

namespace torvane::cli {

// The status lines of the run without windows, each with the local time:
// "2026-12-16 09:41:07  正在提交数据...". Plain lines, one per status, when
// the output is a pipe or a journal; on a terminal the current line also
// carries a progress bar that is redrawn in place.
class ConsoleStatus {
public:
    // write takes UTF-8 bytes and passes them on at once (unbuffered).
    ConsoleStatus(std::function<void(const QByteArray&)> write, const platform::Clock& clock, bool terminal);

    // Prints text as a new status line.
    void show(const QString& text);
    // Terminal only: redraws the current line with a bar for value of maximum.
    void progress(int value, int maximum);
    // Ends the output: a line drawn in place is finished with a line end;
    // later calls print nothing.
    void close();

    // The status printed last; empty before the first.
    const QString& last() const { return m_last; }

private:
    void redraw(const QByteArray& tail);

    std::function<void(const QByteArray&)> m_write;
    const platform::Clock& m_clock;
    bool m_terminal;
    bool m_closed = false;
    QString m_last;
    QByteArray m_line;     // the current line as printed, time stamp included
    bool m_lineOpen = false; // terminal: the current line has no line end yet
};

} // namespace torvane::cli
