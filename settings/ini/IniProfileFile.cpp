#include "settings/ini/IniProfileFile.h"

#include "platform/CodePage.h"

#include <QFile>
#include <QSaveFile>

#include <algorithm>
#include <optional>
#include <vector>

namespace torvane::settings {

namespace codepage = platform::codepage;

namespace {

// The Windows functions read into a buffer of 260 bytes, NUL included.
constexpr qsizetype MaxValueBytes = 259;

// The text form of a file, told by its first bytes as the Windows profile
// functions tell it: the mark of UTF-8 or of UTF-16 in either byte order, or
// else the ANSI code page, GBK. Lines are split, parsed and written in code
// units of the file's own form, so a write never mixes two forms.
class TextForm {
public:
    static TextForm of(const QByteArray& content)
    {
        for (const Kind kind : {Kind::Utf8, Kind::Utf16Le, Kind::Utf16Be})
            if (content.startsWith(TextForm(kind).mark()))
                return TextForm(kind);
        return TextForm(Kind::Gbk);
    }

    QByteArray mark() const
    {
        switch (m_kind) {
        case Kind::Gbk:
            return {};
        case Kind::Utf8:
            return QByteArrayLiteral("\xEF\xBB\xBF");
        case Kind::Utf16Le:
            return QByteArrayLiteral("\xFF\xFE");
        case Kind::Utf16Be:
            return QByteArrayLiteral("\xFE\xFF");
        }
        return {};
    }

    // Bytes per code unit: CR, LF, "=" and blanks are each one code unit,
    // never part of a longer character (a GBK or UTF-8 byte sequence).
    qsizetype unitSize() const { return isUtf16() ? 2 : 1; }

    char16_t unit(const QByteArray& bytes, qsizetype index) const
    {
        if (!isUtf16())
            return quint8(bytes[index]);
        const auto first = quint8(bytes[2 * index]);
        const auto second = quint8(bytes[2 * index + 1]);
        return m_kind == Kind::Utf16Le ? char16_t(first | second << 8) : char16_t(first << 8 | second);
    }

    QString decode(const QByteArray& bytes) const
    {
        switch (m_kind) {
        case Kind::Gbk:
            return codepage::Decode(bytes);
        case Kind::Utf8:
            return QString::fromUtf8(bytes);
        case Kind::Utf16Le:
        case Kind::Utf16Be:
            break;
        }
        QString text;
        text.reserve(bytes.size() / 2);
        for (qsizetype i = 0; i < bytes.size() / 2; ++i)
            text.append(QChar(unit(bytes, i)));
        return text;
    }

    // Text in the file's form. What the writer hands it is text GBK holds:
    // names are checked, values pass through GBK first (fromGbk).
    QByteArray encode(const QString& text) const
    {
        switch (m_kind) {
        case Kind::Gbk:
            return codepage::Encode(text);
        case Kind::Utf8:
            return text.toUtf8();
        case Kind::Utf16Le:
        case Kind::Utf16Be:
            break;
        }
        QByteArray bytes;
        bytes.reserve(text.size() * 2);
        for (const QChar c : text) {
            const char high = char(c.unicode() >> 8);
            const char low = char(c.unicode() & 0xFF);
            bytes.append(m_kind == Kind::Utf16Le ? low : high);
            bytes.append(m_kind == Kind::Utf16Le ? high : low);
        }
        return bytes;
    }

    // GBK bytes in the file's form: as they are in a GBK file, as their text
    // in any other.
    QByteArray fromGbk(const QByteArray& gbk) const
    {
        return m_kind == Kind::Gbk ? gbk : encode(codepage::Decode(gbk));
    }

private:
    enum class Kind { Gbk, Utf8, Utf16Le, Utf16Be };
    explicit TextForm(Kind kind) : m_kind(kind) {}
    bool isUtf16() const { return m_kind == Kind::Utf16Le || m_kind == Kind::Utf16Be; }

    Kind m_kind;
};

struct Line {
    QByteArray text; // in the file's form, without its line ending
    QByteArray ending; // CR LF, LF, CR, or empty on a last line that has none
};

struct ParsedLine {
    enum class Kind { Other, Section, Entry };
    Kind kind = Kind::Other;
    QString name; // section name or key
    QString value; // as stored, quotes included
};

bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\v' || c == u'\f';
}

QString trimBlanks(const QString& text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isBlank(text[begin]))
        ++begin;
    while (end > begin && isBlank(text[end - 1]))
        --end;
    return text.mid(begin, end - begin);
}

bool isQuoted(const QString& value)
{
    return value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'') && value.back() == value.front();
}

bool sameName(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Works on decoded text: "]" and "[" can be the trail byte of a GBK character.
ParsedLine parse(const QString& text)
{
    using Kind = ParsedLine::Kind;
    const QString line = trimBlanks(text);
    if (line.startsWith(u'[')) {
        const qsizetype close = line.indexOf(u']');
        if (close < 0)
            return {};
        return {Kind::Section, trimBlanks(line.mid(1, close - 1)), {}};
    }
    if (line.startsWith(u';'))
        return {};
    const qsizetype equals = line.indexOf(u'=');
    if (equals < 0)
        return {};
    return {Kind::Entry, trimBlanks(line.left(equals)), trimBlanks(line.mid(equals + 1))};
}

struct ParsedFile {
    TextForm form;
    std::vector<Line> lines;
    std::vector<ParsedLine> parsed;
    // Half a code unit at the end of a UTF-16 file: kept, and kept last, so
    // that lines added before it stay whole code units.
    QByteArray tail;

    explicit ParsedFile(const QByteArray& content) : form(TextForm::of(content))
    {
        const QByteArray body = content.mid(form.mark().size());
        const qsizetype width = form.unitSize();
        const qsizetype units = body.size() / width;
        tail = body.mid(units * width);
        const auto at = [&](qsizetype i) { return form.unit(body, i); };
        const auto bytes = [&](qsizetype from, qsizetype to) { return body.mid(from * width, (to - from) * width); };
        // A line ends at CR LF, at LF, or at a lone CR, as Windows reads
        // these files.
        qsizetype pos = 0;
        while (pos < units) {
            qsizetype textEnd = pos;
            while (textEnd < units && at(textEnd) != u'\n' && at(textEnd) != u'\r')
                ++textEnd;
            if (textEnd == units) {
                lines.push_back({bytes(pos, units), {}});
                break;
            }
            const bool crlf = at(textEnd) == u'\r' && textEnd + 1 < units && at(textEnd + 1) == u'\n';
            const qsizetype next = textEnd + (crlf ? 2 : 1);
            lines.push_back({bytes(pos, textEnd), bytes(textEnd, next)});
            pos = next;
        }
        for (const Line& line : lines)
            parsed.push_back(parse(form.decode(line.text)));
    }

    // The header of the first section called name, or nothing.
    std::optional<std::size_t> findSection(const QString& name) const
    {
        for (std::size_t i = 0; i < parsed.size(); ++i)
            if (parsed[i].kind == ParsedLine::Kind::Section && sameName(parsed[i].name, name))
                return i;
        return std::nullopt;
    }

    // One past the last line of the section whose header is at header.
    std::size_t sectionEnd(std::size_t header) const
    {
        std::size_t end = header + 1;
        while (end < parsed.size() && parsed[end].kind != ParsedLine::Kind::Section)
            ++end;
        return end;
    }

    std::optional<std::size_t> findKey(std::size_t header, const QString& key) const
    {
        const std::size_t end = sectionEnd(header);
        for (std::size_t i = header + 1; i < end; ++i)
            if (parsed[i].kind == ParsedLine::Kind::Entry && sameName(parsed[i].name, key))
                return i;
        return std::nullopt;
    }

    // The ending new lines get: the file's first, or CRLF as Windows writes.
    QByteArray newLineEnding() const
    {
        for (const Line& line : lines)
            if (!line.ending.isEmpty())
                return line.ending;
        return form.encode(QStringLiteral("\r\n"));
    }

    bool isBlankLine(std::size_t index) const { return trimBlanks(form.decode(lines[index].text)).isEmpty(); }

    // The bytes of a key's line up to its first "=", without the blanks
    // around the name: the key keeps its spelling in the file.
    QByteArray keyPart(std::size_t index) const
    {
        const QByteArray& text = lines[index].text;
        const qsizetype width = form.unitSize();
        const qsizetype units = text.size() / width;
        const auto blank = [&](qsizetype i) { return isBlank(QChar(form.unit(text, i))); };
        qsizetype end = 0;
        while (end < units && form.unit(text, end) != u'=')
            ++end;
        qsizetype begin = 0;
        while (begin < end && blank(begin))
            ++begin;
        while (end > begin && blank(end - 1))
            --end;
        return text.mid(begin * width, (end - begin) * width);
    }

    void insertAfter(std::size_t index, const QByteArray& text)
    {
        const QByteArray ending = newLineEnding();
        if (lines[index].ending.isEmpty())
            lines[index].ending = ending;
        lines.insert(lines.begin() + std::ptrdiff_t(index) + 1, Line{text, ending});
    }

    void append(const QByteArray& text)
    {
        const QByteArray ending = newLineEnding();
        if (!lines.empty() && lines.back().ending.isEmpty())
            lines.back().ending = ending;
        lines.push_back({text, ending});
    }

    QByteArray content() const
    {
        QByteArray out = form.mark();
        for (const Line& line : lines)
            out += line.text + line.ending;
        return out + tail;
    }
};

// The file's bytes: empty when it does not exist, nothing when it exists but
// cannot be read (a write must not replace what it could not see).
std::optional<QByteArray> loadFile(const QString& path)
{
    QFile file(path);
    if (!file.exists())
        return QByteArray();
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray content = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    return content;
}

// Cuts GBK bytes to the value limit without splitting a double-byte character.
QByteArray cutToValueLimit(const QByteArray& bytes)
{
    const qsizetype limit = std::min(bytes.size(), MaxValueBytes);
    qsizetype end = 0;
    while (end < limit) {
        const auto byte = quint8(bytes[end]);
        const qsizetype width = byte >= 0x81 && byte <= 0xFE ? 2 : 1;
        if (end + width > limit)
            break;
        end += width;
    }
    return bytes.left(end);
}

bool hasLineBreak(const QString& text)
{
    return text.contains(u'\n') || text.contains(u'\r');
}

// A section or key name that a file line can hold and that reads back as the
// same name.
bool isWritableName(const QString& name)
{
    return !name.isEmpty() && !hasLineBreak(name) && !isBlank(name.front()) && !isBlank(name.back())
        && codepage::Decode(codepage::Encode(name)) == name;
}

bool isWritableSection(const QString& section)
{
    return isWritableName(section) && !section.contains(u']');
}

bool isWritableKey(const QString& key)
{
    return isWritableName(key) && !key.contains(u'=') && !key.startsWith(u'[') && !key.startsWith(u';');
}

// A value with a line break is refused rather than cut or changed: written
// raw it would end its line and turn the rest into lines of their own (another
// key, another section), and any other form would not read back as it was
// written. The caller learns of it from the write's result.
bool isWritableValue(const QString& value)
{
    return !hasLineBreak(value);
}

// The form a value is written in, so that reading gives it back unchanged.
QString storedForm(const QString& value)
{
    const bool padded = !value.isEmpty() && (isBlank(value.front()) || isBlank(value.back()));
    if (padded || isQuoted(value))
        return u'"' + value + u'"';
    return value;
}

} // namespace

QString IniProfileFile::readString(const QString& section, const QString& key, const QString& defaultValue,
                                   const QString& path)
{
    QString value = defaultValue;
    if (const std::optional<QByteArray> content = loadFile(path)) {
        const ParsedFile file(*content);
        if (const auto header = file.findSection(section)) {
            if (const auto line = file.findKey(*header, key)) {
                value = file.parsed[*line].value;
                if (isQuoted(value))
                    value = value.mid(1, value.size() - 2);
            }
        }
    }
    return codepage::Decode(cutToValueLimit(codepage::Encode(value)));
}

bool IniProfileFile::writeString(const QString& section, const QString& key, const QString& value, const QString& path)
{
    if (!isWritableSection(section) || !isWritableKey(key) || !isWritableValue(value))
        return false;
    const std::optional<QByteArray> content = loadFile(path);
    if (!content)
        return false;

    ParsedFile file(*content);
    // The value crosses as GBK, as through WritePrivateProfileStringA: a
    // character GBK cannot hold is a "?" in a file of any form.
    const QByteArray stored = file.form.fromGbk(codepage::Encode(storedForm(value)));
    const QByteArray equals = file.form.encode(QStringLiteral("="));
    if (const auto header = file.findSection(section)) {
        if (const auto line = file.findKey(*header, key)) {
            file.lines[*line].text = file.keyPart(*line) + equals + stored;
        } else {
            std::size_t last = *header;
            const std::size_t end = file.sectionEnd(*header);
            for (std::size_t i = *header + 1; i < end; ++i)
                if (!file.isBlankLine(i))
                    last = i;
            file.insertAfter(last, file.form.encode(key) + equals + stored);
        }
    } else {
        file.append(file.form.encode(u'[' + section + u']'));
        file.append(file.form.encode(key) + equals + stored);
    }

    // QSaveFile writes a temporary file beside the target, syncs it and renames
    // it over the target; on any failure it discards the temporary file.
    QSaveFile out(path);
    const bool newFile = !QFile::exists(path);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    // A file kept for one user is readable by that user only; an existing
    // file keeps its permissions.
    if (newFile)
        out.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    const QByteArray bytes = file.content();
    if (out.write(bytes) != bytes.size())
        return false; // QSaveFile discards the temporary file
    return out.commit();
}

} // namespace torvane::settings
