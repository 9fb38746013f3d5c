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
    virtual QString readString(const QString& section, const QString& key,
                               const QString& defaultValue, const QString& path) = 0;

    // Sets one key; creates the file and the section when missing, keeps every
    // other line. An empty value is written as "key=". A failed write changes
    // nothing and is not reported.
    virtual void writeString(const QString& section, const QString& key,
                             const QString& value, const QString& path) = 0;
};

} // namespace torvane::platform
