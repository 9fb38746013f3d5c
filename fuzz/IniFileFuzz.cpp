// The INI file: a file of any bytes, then one write of one key. A write that
// is refused leaves every byte as it was; a write that is taken reads back as
// written (as the code page holds it, cut to 259 bytes), and every other line
// of the file keeps its text and its line ending.
//
// Input: file bytes, then section, key and value, separated by NUL bytes; the
// names and the value are UTF-8. Missing parts are "User", "Uname" and "".
#include "fuzz/FuzzCheck.h"
#include "platform/CodePage.h"
#include "platform/ini/IniProfileFile.h"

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

// Lines as the file holds them, ended by CR LF, LF or a lone CR, as Windows
// reads them; a line keeps its ending, so a CRLF line that turned into an LF
// line shows as changed.
std::vector<Line> linesOf(const QByteArray& bytes)
{
    std::vector<Line> lines;
    qsizetype pos = 0;
    while (pos < bytes.size()) {
        qsizetype end = pos;
        while (end < bytes.size() && bytes[end] != '\n' && bytes[end] != '\r')
            ++end;
        if (end == bytes.size()) {
            lines.push_back({bytes.mid(pos), {}});
            break;
        }
        const qsizetype next = end + (bytes.mid(end, 2) == "\r\n" ? 2 : 1);
        lines.push_back({bytes.mid(pos, end - pos), bytes.mid(end, next - end)});
        pos = next;
    }
    return lines;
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
    const std::vector<Line> b = linesOf(before);
    const std::vector<Line> a = linesOf(after);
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

QString part(const QList<QByteArray>& parts, qsizetype i, const QString& missing)
{
    return i < parts.size() ? QString::fromUtf8(parts[i]) : missing;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static QTemporaryDir folder;
    check(folder.isValid(), "a temporary folder");
    const QString path = folder.filePath(QStringLiteral("Dud.ini"));

    const QList<QByteArray> parts =
        QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size)).split('\0');
    const QByteArray before = parts[0];
    const QString section = part(parts, 1, QStringLiteral("User"));
    const QString key = part(parts, 2, QStringLiteral("Uname"));
    const QString value = part(parts, 3, QString());

    {
        QFile file(path);
        check(file.open(QIODevice::WriteOnly | QIODevice::Truncate), "the file opens");
        check(file.write(before) == before.size(), "the file is written");
    }

    platform::IniProfileFile ini;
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
