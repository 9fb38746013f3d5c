#include "platform/ini/IniProfileFile.h"

#include "platform/CodePage.h"

#include <QFile>
#include <QSaveFile>

#include <algorithm>
#include <optional>
#include <vector>

namespace torvane::platform {
namespace {

// The Windows functions read into a buffer of 260 bytes, NUL included.
constexpr qsizetype MaxValueBytes = 259;

struct Line {
    QByteArray text; // without its line ending
    QByteArray ending; // "\r\n", "\n", "\r", or empty on a last line that has none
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
ParsedLine parse(const QByteArray& bytes)
{
    using Kind = ParsedLine::Kind;
    const QString line = trimBlanks(codepage::Decode(bytes));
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
    std::vector<Line> lines;
    std::vector<ParsedLine> parsed;

    explicit ParsedFile(const QByteArray& content)
    {
        // A line ends at CR LF, at LF, or at a lone CR, as Windows reads
        // these files. Neither byte is ever the second byte of a GBK character.
        qsizetype pos = 0;
        while (pos < content.size()) {
            qsizetype textEnd = pos;
            while (textEnd < content.size() && content[textEnd] != '\n' && content[textEnd] != '\r')
                ++textEnd;
            if (textEnd == content.size()) {
                lines.push_back({content.mid(pos), {}});
                break;
            }
            const bool crlf = content[textEnd] == '\r' && textEnd + 1 < content.size() && content[textEnd + 1] == '\n';
            const qsizetype next = textEnd + (crlf ? 2 : 1);
            lines.push_back({content.mid(pos, textEnd - pos), content.mid(textEnd, next - textEnd)});
            pos = next;
        }
        for (const Line& line : lines)
            parsed.push_back(parse(line.text));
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
        return QByteArrayLiteral("\r\n");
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
        QByteArray out;
        for (const Line& line : lines)
            out += line.text + line.ending;
        return out;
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

// The bytes of a key's line up to its "=", without the blanks around the
// name: the key keeps its spelling in the file. "=" and blanks are never the
// second byte of a GBK character, so this works on the bytes as they are.
QByteArray keyPart(const QByteArray& line)
{
    qsizetype end = line.indexOf('=');
    qsizetype begin = 0;
    const auto blank = [&](qsizetype i) { return isBlank(QChar(char16_t(quint8(line[i])))); };
    while (begin < end && blank(begin))
        ++begin;
    while (end > begin && blank(end - 1))
        --end;
    return line.mid(begin, end - begin);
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
    const QByteArray stored = codepage::Encode(storedForm(value));
    if (const auto header = file.findSection(section)) {
        if (const auto line = file.findKey(*header, key)) {
            file.lines[*line].text = keyPart(file.lines[*line].text) + '=' + stored;
        } else {
            std::size_t last = *header;
            const std::size_t end = file.sectionEnd(*header);
            for (std::size_t i = *header + 1; i < end; ++i)
                if (!file.lines[i].text.trimmed().isEmpty())
                    last = i;
            file.insertAfter(last, codepage::Encode(key) + '=' + stored);
        }
    } else {
        file.append('[' + codepage::Encode(section) + ']');
        file.append(codepage::Encode(key) + '=' + stored);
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

} // namespace torvane::platform
