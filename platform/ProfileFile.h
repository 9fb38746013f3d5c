#pragma once

#include <QString>

namespace torvane::platform {

// Private-profile (INI) access with the behaviour of the Windows
// private-profile functions for what we use. Texts cross as GBK bytes.
class ProfileFile {
public:
    virtual ~ProfileFile() = default;

    // The value of key in section of the file at path, or defaultValue when
    // the file, the section or the key is missing. The value comes back cut to
    // 259 bytes in the code page. Never creates the file.
    virtual QString readString(const QString& section, const QString& key, const QString& defaultValue,
                               const QString& path) = 0;

    // Sets one key; creates the file and the section when missing, keeps every
    // other line. An empty value is written as "key=". True when the file now
    // holds the value. False when the file could not be read or written, or
    // when the write is refused because it would not stay on its own line or
    // would not read back: a line break (CR or LF) in the value; a section or
    // key that is empty, holds a line break, has blanks at its ends or a
    // character the code page cannot hold; a "]" in the section; a key that
    // holds "=" or starts with "[" or ";". A false write leaves the file as it
    // was.
    virtual bool writeString(const QString& section, const QString& key, const QString& value, const QString& path) = 0;
};

} // namespace torvane::platform
