#pragma once

#include <QByteArray>
#include <QChar>
#include <QString>

#include <cstdint>
#include <optional>

// The GBK code page exactly as Windows has it (code page 936, its private-use
// codes included), the code page the service and the settings file speak.
// Characters it cannot hold become "?".
namespace torvane::platform::codepage {

// Text to GBK bytes; every character GBK cannot hold becomes "?".
QByteArray Encode(const QString& text);

// GBK bytes to text. A lead byte whose next byte is not a trail byte (or
// that ends the bytes) becomes one U+FFFD on its own; the byte after it is
// read as what it is, so no character is lost to a broken one before it.
QString Decode(const QByteArray& bytes);

// The ANSI code of one UTF-16 code unit: 0..127 for ASCII, 128..255 for a
// single-byte character above 127, L*256+T-65536 (negative) for a
// double-byte character, 63 ("?") for what GBK cannot hold.
std::int16_t AnsiCode(QChar c);

// The character of an ANSI code: 0..127 gives ASCII; a negative code gives the
// double-byte character of its high and low byte; nothing when the code is
// not a character of the code page (unassigned or not a valid byte pair).
std::optional<QChar> CharacterOf(std::int16_t code);

} // namespace torvane::platform::codepage
