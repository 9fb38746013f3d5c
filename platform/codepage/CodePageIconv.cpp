// The GBK code page through glibc's iconv ("CP936", which maps 0x80 to the
// euro sign like Windows). A Windows build would use the system's code page
// functions behind the same header.
#include "platform/CodePage.h"

#include <iconv.h>

#include <cerrno>
#include <vector>

namespace torvane::platform::codepage {
namespace {

constexpr char Gbk[] = "CP936";
// The byte order is named so that iconv neither writes nor expects a byte-order mark; it is the
// order of QChar in memory on a little-endian machine.
constexpr char Utf16[] = "UTF-16LE";

// Owns one iconv descriptor. Copying is deleted because two owners would close the same descriptor
// twice.
class Converter {
public:
    Converter(const char* to, const char* from) : m_cd(iconv_open(to, from)) {}
    ~Converter()
    {
        if (valid())
            iconv_close(m_cd);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    // iconv_open reports failure as -1 cast to iconv_t, not as null.
    bool valid() const { return m_cd != reinterpret_cast<iconv_t>(-1); }
    iconv_t get() const { return m_cd; }

private:
    iconv_t m_cd;
};

} // namespace

// Converts in runs: iconv goes on until it meets a unit it cannot convert, the bytes made so far
// are kept, a "?" is added and the loop resumes one unit later. Without a converter every unit
// becomes "?".
QByteArray encode(const QString& text)
{
    QByteArray out;
    Converter cd(Gbk, Utf16);
    if (!cd.valid() || text.isEmpty())
        return text.isEmpty() ? out : QByteArray(text.size(), '?');

    auto* in = reinterpret_cast<char*>(const_cast<QChar*>(text.constData()));
    size_t inLeft = size_t(text.size()) * sizeof(QChar);
    std::vector<char> buffer(inLeft + 16);
    out.reserve(qsizetype(inLeft));

    while (inLeft > 0) {
        char* outPtr = buffer.data();
        size_t outLeft = buffer.size();
        size_t rc = iconv(cd.get(), &in, &inLeft, &outPtr, &outLeft);
        out.append(buffer.data(), qsizetype(outPtr - buffer.data()));
        if (rc != size_t(-1))
            continue;
        // The output buffer was full: in and inLeft already stand past what was converted, so the
        // next round goes on from there.
        if (errno == E2BIG)
            continue;
        // EILSEQ (not in GBK) or EINVAL (a lone surrogate at the end): one
        // code unit becomes "?".
        out.append('?');
        in += sizeof(QChar);
        inLeft -= sizeof(QChar);
        // Puts the descriptor back in its initial state before it resumes after the skipped unit.
        iconv(cd.get(), nullptr, nullptr, nullptr, nullptr);
    }
    return out;
}

QString decode(const QByteArray& bytes)
{
    QString out;
    Converter cd(Utf16, Gbk);
    if (bytes.isEmpty())
        return out;
    if (!cd.valid())
        return QString(bytes.size(), QChar::ReplacementCharacter);

    // iconv takes a non-const pointer but only reads the input.
    auto* in = const_cast<char*>(bytes.constData());
    size_t inLeft = size_t(bytes.size());
    std::vector<char> buffer(inLeft * sizeof(QChar) + 16);

    while (inLeft > 0) {
        char* outPtr = buffer.data();
        size_t outLeft = buffer.size();
        size_t rc = iconv(cd.get(), &in, &inLeft, &outPtr, &outLeft);
        out.append(reinterpret_cast<const QChar*>(buffer.data()),
                   qsizetype(outPtr - buffer.data()) / qsizetype(sizeof(QChar)));
        if (rc != size_t(-1) || errno == E2BIG)
            continue;
        out.append(QChar::ReplacementCharacter);
        if (errno == EINVAL)
            break; // a lead byte without its trail byte at the end
        // Only one byte is skipped, so the byte after a bad one is read afresh and may be a
        // character itself.
        ++in;
        --inLeft;
        iconv(cd.get(), nullptr, nullptr, nullptr, nullptr);
    }
    return out;
}

// Two-byte codes come out negative: bytes B0 A1 give 176 * 256 + 161 - 65536 = -20319.
std::int16_t ansiCode(QChar c)
{
    if (c.unicode() < 0x80)
        return std::int16_t(c.unicode());
    if (c.isSurrogate())
        return '?';
    const QByteArray bytes = encode(QString(c));
    if (bytes.size() == 1)
        return std::int16_t(quint8(bytes[0])); // "?" for what GBK cannot hold, 0x80 for the euro sign
    if (bytes.size() == 2)
        return std::int16_t(quint8(bytes[0]) * 256 + quint8(bytes[1]) - 65536);
    return '?';
}

// The reverse of ansiCode. Codes from 256 up match neither one byte nor a negative two-byte code
// and give nothing.
std::optional<QChar> characterOf(std::int16_t code)
{
    if (code >= 0 && code < 0x80)
        return QChar(char16_t(code));

    QByteArray bytes;
    if (code >= 0x80 && code <= 0xFF) {
        bytes.append(char(code));
    } else if (code < 0) {
        // Undoes the subtraction: -20319 becomes 45217, which is B0 A1.
        const int word = code + 65536;
        bytes.append(char(word >> 8));
        bytes.append(char(word & 0xFF));
    } else {
        return std::nullopt;
    }

    Converter cd(Utf16, Gbk);
    if (!cd.valid())
        return std::nullopt;
    auto* in = bytes.data();
    size_t inLeft = size_t(bytes.size());
    char16_t unit[2] = {};
    auto* outPtr = reinterpret_cast<char*>(unit);
    size_t outLeft = sizeof(unit);
    // Room for two units lets a second character show itself: exactly one unit written leaves 2 of
    // the 4 bytes free. A lead byte alone makes iconv fail.
    if (iconv(cd.get(), &in, &inLeft, &outPtr, &outLeft) == size_t(-1) || inLeft != 0
        || outLeft != sizeof(char16_t))
        return std::nullopt;
    return QChar(unit[0]);
}

} // namespace torvane::platform::codepage
