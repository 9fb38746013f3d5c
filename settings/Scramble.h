#pragma once

#include <QString>

#include <cstdint>

// The keyless disguise of text kept in Dud.ini: ROT47 on printable ASCII, a
// fixed shift on the GBK double-byte characters below a threshold, every other
// character unchanged.
namespace torvane::settings {

// A double-byte character whose ANSI code is below DoubleByteThreshold is moved
// by DoubleByteShift: down when scrambling, up when unscrambling. Both
// directions use these one definitions; a settings file reads back correctly
// only with the same two values that wrote it, so never change them.
// The threshold is the code of 0xF840, the first character of lead byte 0xF8.
inline constexpr std::int16_t DoubleByteThreshold = -1984;
inline constexpr std::int16_t DoubleByteShift = 5;

// Scrambles text before it is written. Works on UTF-16 code units; a character
// GBK cannot hold counts as "?" and becomes "n". A shifted code that is not a
// character of the code page becomes "?". Texts of any length are processed
// whole.
QString ScrambleText(const QString& text);

// Restores text after it is read: the same table with the shift undone.
// UnscrambleText(ScrambleText(x)) == x for printable ASCII, blanks, control
// characters and every double-byte character whose shifted code is a GBK
// character.
QString UnscrambleText(const QString& text);

} // namespace torvane::settings
