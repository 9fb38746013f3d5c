#pragma once

// The forms Notepad saves a file in: ANSI (GBK here), "Unicode" (UTF-16LE),
// "UTF-8" and "Unicode big endian", each but ANSI behind its mark.
#include "platform/CodePage.h"

#include <QByteArray>
#include <QString>

namespace torvane::tests {

struct TextForm {
    const char* name;
    QByteArray (*file)(const QString& text); // the file holding text, its mark first
};

inline QByteArray Utf16(const QString& text, bool littleEndian)
{
    QByteArray bytes;
    for (const QChar c : text) {
        const char high = char(c.unicode() >> 8);
        const char low = char(c.unicode() & 0xFF);
        bytes.append(littleEndian ? low : high).append(littleEndian ? high : low);
    }
    return bytes;
}

inline const TextForm Gbk{"GBK", [](const QString& text) { return platform::codepage::Encode(text); }};
inline const TextForm Utf16Le{"UTF-16LE",
                              [](const QString& text) { return QByteArrayLiteral("\xFF\xFE") + Utf16(text, true); }};
inline const TextForm Utf8{"UTF-8",
                           [](const QString& text) { return QByteArrayLiteral("\xEF\xBB\xBF") + text.toUtf8(); }};
inline const TextForm Utf16Be{"UTF-16BE",
                              [](const QString& text) { return QByteArrayLiteral("\xFE\xFF") + Utf16(text, false); }};

inline const TextForm TextForms[] = {Gbk, Utf16Le, Utf8, Utf16Be};

} // namespace torvane::tests
