// The INI file: a file of any bytes, then one write of one key. A write that
// is refused leaves every byte as it was; a write that is taken reads back as
// written (as the code page holds it, cut to 259 bytes), the file keeps its
// form (GBK, or UTF-8 or UTF-16 behind its mark), and every other line of the
// file keeps its text and its line ending.
//
// Input: file bytes, then section, key and value, separated by NUL bytes; the
// names and the value are UTF-8. Missing parts are "User", "Uname" and "".
// An input that starts with a UTF-16 mark (FF FE or FE FF) is UTF-16 of that
// order throughout: the file, its mark first, then the names and the value,
// separated by NUL code units.
#include "fuzz/FuzzCheck.h"
#include "platform/CodePage.h"
#include "settings/ini/IniProfileFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <utility>
#include <vector>

using namespace torvane;
using fuzz::check;

namespace {

struct Line {
    QByteArray text;
    QByteArray ending;
};

// The mark a file starts with, told the way the Windows profile functions
// tell it, and the bytes of its code units (2 for UTF-16, else 1).
struct Form {
    QByteArray mark;
    qsizetype width = 1;
    bool littleEndian = true;
};

Form formOf(const QByteArray& bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return {bytes.left(3)};
    if (bytes.startsWith("\xFF\xFE"))
        return {bytes.left(2), 2, true};
    if (bytes.startsWith("\xFE\xFF"))
        return {bytes.left(2), 2, false};
    return {};
}

char16_t unitAt(const QByteArray& bytes, qsizetype offset, const Form& form)
{
    if (form.width == 1)
        return quint8(bytes[offset]);
    const auto a = quint8(bytes[offset]);
    const auto b = quint8(bytes[offset + 1]);
    return form.littleEndian ? char16_t(a | b << 8) : char16_t(a << 8 | b);
}

struct Lines {
    std::vector<Line> lines;
    QByteArray tail; // half a code unit at the end of a UTF-16 file
};

// Lines as the file holds them after its mark, ended by CR LF, LF or a lone
// CR code unit, as Windows reads them; a line keeps its ending, so a CRLF
// line that turned into an LF line shows as changed.
Lines linesOf(const QByteArray& bytes)
{
    const Form form = formOf(bytes);
    const qsizetype w = form.width;
    const qsizetype size = form.mark.size() + (bytes.size() - form.mark.size()) / w * w;
    const auto unit = [&](qsizetype offset) { return unitAt(bytes, offset, form); };
    Lines out;
    out.tail = bytes.mid(size);
    qsizetype pos = form.mark.size();
    while (pos < size) {
        qsizetype end = pos;
        while (end < size && unit(end) != u'\n' && unit(end) != u'\r')
            end += w;
        if (end == size) {
            out.lines.push_back({bytes.mid(pos, size - pos), {}});
            break;
        }
        const bool crlf = unit(end) == u'\r' && end + w < size && unit(end + w) == u'\n';
        const qsizetype next = end + (crlf ? 2 : 1) * w;
        out.lines.push_back({bytes.mid(pos, end - pos), bytes.mid(end, next - end)});
        pos = next;
    }
    return out;
}

// The same line, or the file's last line that had no ending and gained one.
bool sameLine(const Line& was, const Line& now)
{
    if (!was.ending.isEmpty())
        return now.text == was.text && now.ending == was.ending;
    return now.text == was.text;
}

// The write changed one line in place, added one line, or added a section
// header and its key at the end; every other line is as it was.
void checkOtherLinesSurvive(const QByteArray& before, const QByteArray& after)
{
    check(formOf(after).mark == formOf(before).mark, "the file keeps its form");
    const Lines linesBefore = linesOf(before);
    const Lines linesAfter = linesOf(after);
    check(linesAfter.tail == linesBefore.tail, "half a code unit at the end stays at the end");
    const std::vector<Line>& b = linesBefore.lines;
    const std::vector<Line>& a = linesAfter.lines;
    std::size_t prefix = 0;
    while (prefix < a.size() && prefix < b.size() && sameLine(b[prefix], a[prefix]))
        ++prefix;
    std::size_t suffix = 0;
    while (suffix < a.size() - prefix && suffix < b.size() - prefix
           && sameLine(b[b.size() - 1 - suffix], a[a.size() - 1 - suffix]))
        ++suffix;
    const std::size_t removed = b.size() - prefix - suffix;
    const std::size_t added = a.size() - prefix - suffix;
    check((removed == 0 && added <= 2) || (removed == 1 && added == 1), "only the written key's line changes");
    if (added == 2)
        check(suffix == 0, "a new section goes at the end");
}

// What reading gives for a written value: the value as the code page holds
// it, cut to 259 bytes, a double-byte character that the cut would halve
// dropped whole.
QString readBack(const QString& value)
{
    const QByteArray bytes = platform::codepage::Encode(value);
    qsizetype end = 0;
    while (end < bytes.size()) {
        const auto byte = quint8(bytes[end]);
        const qsizetype width = byte >= 0x81 && byte <= 0xFE ? 2 : 1;
        if (end + width > 259)
            break;
        end += width;
    }
    return platform::codepage::Decode(bytes.left(end));
}

struct Input {
    QByteArray file;
    QString section = QStringLiteral("User");
    QString key = QStringLiteral("Uname");
    QString value;
};

Input inputOf(const QByteArray& data)
{
    Input in;
    const Form form = formOf(data);
    if (form.width == 1) {
        const QList<QByteArray> parts = data.split('\0');
        in.file = parts[0];
        QString* texts[] = {&in.section, &in.key, &in.value};
        for (qsizetype i = 1; i < parts.size() && i <= 3; ++i)
            *texts[i - 1] = QString::fromUtf8(parts[i]);
        return in;
    }
    // UTF-16 throughout: the file runs up to the first NUL code unit.
    qsizetype pos = form.mark.size();
    while (pos + 1 < data.size() && unitAt(data, pos, form) != 0)
        pos += 2;
    in.file = pos + 1 < data.size() ? data.left(pos) : data;
    QString* texts[] = {&in.section, &in.key, &in.value};
    for (QString* text : texts) {
        if (pos + 1 >= data.size())
            break;
        pos += 2;
        text->clear();
        for (; pos + 1 < data.size() && unitAt(data, pos, form) != 0; pos += 2)
            text->append(QChar(unitAt(data, pos, form)));
    }
    return in;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static QTemporaryDir folder;
    check(folder.isValid(), "a temporary folder");
    const QString path = folder.filePath(QStringLiteral("Dud.ini"));

    const Input in = inputOf(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    const QByteArray& before = in.file;
    const QString& section = in.section;
    const QString& key = in.key;
    const QString& value = in.value;

    {
        QFile file(path);
        check(file.open(QIODevice::WriteOnly | QIODevice::Truncate), "the file opens");
        check(file.write(before) == before.size(), "the file is written");
    }

    settings::IniProfileFile ini;
    const bool written = ini.writeString(section, key, value, path);

    QFile file(path);
    check(file.open(QIODevice::ReadOnly), "the file is still there");
    const QByteArray after = file.readAll();
    file.close();

    if (!written) {
        check(after == before, "a refused write leaves the file as it was");
        check(value.contains(u'\n') || value.contains(u'\r') || section.isEmpty() || key.isEmpty()
                  || section.contains(u']') || key.contains(u'=') || section.contains(u'\n') || section.contains(u'\r')
                  || key.contains(u'\n') || key.contains(u'\r') || key.startsWith(u'[') || key.startsWith(u';')
                  || section.trimmed() != section || key.trimmed() != key
                  || platform::codepage::Decode(platform::codepage::Encode(section)) != section
                  || platform::codepage::Decode(platform::codepage::Encode(key)) != key,
              "only a write that could not stay on its line is refused");
        return 0;
    }

    check(ini.readString(section, key, QStringLiteral("\x01not there"), path) == readBack(value),
          "the written value reads back");
    checkOtherLinesSurvive(before, after);
    return 0;
}
