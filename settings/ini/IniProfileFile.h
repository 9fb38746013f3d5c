#pragma once

#include "platform/ProfileFile.h"

namespace torvane::settings {

// ProfileFile on a plain INI file, read and written the way the Windows
// private-profile functions do for what we use:
// - the file is in the GBK code page, or in UTF-8 or UTF-16 (either byte
//   order) when it starts with that form's mark, as Notepad saves it; a write
//   keeps the file's form and its mark, and a new file is GBK without a mark.
//   Texts still cross as GBK whatever the form, as through the ANSI
//   functions: a character GBK cannot hold reads and writes as "?";
// - section and key names match without regard to case; blanks around names,
//   "=" and values are ignored; a value in matching quotes (" or ') reads
//   without them; lines starting with ";" are comments;
// - the first matching section and its first matching key win;
// - a value reads back cut to 259 GBK bytes, dropping a double-byte character
//   that would be cut in half;
// - a write replaces an existing key's line in place, appends a missing key
//   after the last non-blank line of its section, appends a missing section at
//   the end, and keeps every other byte of the file, line endings included.
//   New lines take the file's first line ending (CRLF for a new file), in
//   the file's form.
// - a value that would not read back as written (blanks at either end, or
//   enclosed in matching quotes) is written in double quotes, so every value
//   reads back as it was written;
// - a write that could not stay on its own line (a line break in the value,
//   names a line cannot hold) is refused: the file is left as it was and the
//   write answers false.
// A file the writer creates is readable and writable by its owner only.
// Every write replaces the file atomically (temporary file in the same folder,
// flushed to disk, renamed over it): a crash leaves the old or the new file.
class IniProfileFile final : public platform::ProfileFile {
public:
    QString readString(const QString& section, const QString& key, const QString& defaultValue,
                       const QString& path) override;
    bool writeString(const QString& section, const QString& key, const QString& value, const QString& path) override;
};

} // namespace torvane::settings
