/*
 * These overloads share the global namespace with the Qt types, so GoogleTest finds them by
 * argument-dependent lookup.
 */
#pragma once

// Lets GoogleTest show QString and QByteArray values in failure messages, with
// control characters and bytes outside printable ASCII escaped.
#include <QByteArray>
#include <QString>

#include <cstdio>
#include <ostream>

inline void PrintTo(const QByteArray& bytes, std::ostream* os)
{
    *os << '"';
    for (const char byte : bytes) {
        // Where char is signed, byte 0xE9 would be negative and print sign-extended instead of as
        // \xE9.
        const auto value = static_cast<unsigned char>(byte);
        // A backslash becomes \x5C, so it cannot be mistaken for an escape.
        if (value >= 0x20 && value < 0x7F && value != '\\') {
            *os << byte;
        } else {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", value);
            *os << escaped;
        }
    }
    *os << '"';
}

inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << "u\"";
    for (const QChar ch : text) {
        // Non-ASCII text passes through as UTF-8.
        if (ch.unicode() < 0x20 || ch.unicode() == 0x7F) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", ch.unicode());
            *os << escaped;
        } else {
            *os << QString(ch).toStdString();
        }
    }
    *os << '"';
}
