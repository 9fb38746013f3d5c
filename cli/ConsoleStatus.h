#pragma once

#include "platform/Clock.h"

#include <QByteArray>
#include <QString>

#include <functional>

namespace torvane::cli {

// The status lines of the run without windows, one per status, each with the
// local time: "2026-12-16 09:41:07  正在提交数据...". On a terminal a short
// progress bar sits on the line below the last status and is redrawn in
// place; in a pipe or a journal there are only the plain lines.
class ConsoleStatus {
public:
    // write takes UTF-8 bytes and passes them on at once (unbuffered).
    ConsoleStatus(std::function<void(const QByteArray&)> write, const platform::Clock& clock, bool terminal);

    // Prints text as a new status line, its control characters replaced
    // (TerminalText): a status may carry the service's words.
    void show(const QString& text);
    // Terminal only: draws the bar for value of maximum (when it changed).
    void progress(int value, int maximum);
    // Ends the output: the bar is erased; later calls print nothing.
    void close();

    // The status printed last; empty before the first.
    const QString& last() const { return m_last; }

private:
    void eraseBar();

    std::function<void(const QByteArray&)> m_write;
    const platform::Clock& m_clock;
    bool m_terminal;
    bool m_closed = false;
    QString m_last;
    QByteArray m_bar; // the bar on show, empty when none is
};

} // namespace torvane::cli
