#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// What a password line read at the program's start accepts, whatever it is
// read from. A reader feeds it while it wantsMore(), then takes password().
namespace torvane::platform {

// A line longer than this (in bytes read, or in characters typed) is no password.
inline constexpr qsizetype LongestPasswordLine = 4096;

// A line read byte by byte: from a pipe, a file, or a terminal whose echo is
// off. "\n" ends it; every other byte, control characters included, is part
// of it, but a "\r" at its end is dropped. Read as UTF-8.
class PasswordByteLine {
public:
    // The next byte. Bytes after the line's end are not part of it.
    void add(char byte);

    // The input ended: the line ends there when it holds anything.
    void endOfInput();

    // True until the line has ended or grown longer than LongestPasswordLine.
    bool wantsMore() const { return !m_ended && m_bytes.size() <= LongestPasswordLine; }

    // The password; nothing when the line has not ended (the time ran out
    // first, the input could not be read, nothing came before the end of
    // input) or is too long.
    std::optional<QString> password() const;

private:
    QByteArray m_bytes;
    bool m_ended = false;
};

// A line typed key by key at a console that neither echoes nor edits it
// (Windows): Enter ("\r" or "\n") ends it, Backspace takes back the last
// character (nothing on an empty line), a key that types no character (0)
// changes nothing, and every other character is part of it.
class PasswordKeyLine {
public:
    // The character of the next key pressed. Keys after the line's end are not part of it.
    void add(char16_t key);

    // True until the line has ended or grown longer than LongestPasswordLine.
    bool wantsMore() const { return !m_ended && m_typed.size() <= LongestPasswordLine; }

    // The password; nothing when the line has not ended or is too long.
    std::optional<QString> password() const;

private:
    QString m_typed;
    bool m_ended = false;
};

} // namespace torvane::platform
