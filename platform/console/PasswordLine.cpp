/*
 * Both classes gather a line piece by piece and give it out only once a line end, or for bytes the
 * end of input, has set m_ended.
 */
#include "platform/console/PasswordLine.h"

namespace torvane::platform {

void PasswordByteLine::add(char byte)
{
    if (m_ended)
        return;
    if (byte == '\n')
        m_ended = true;
    else
        m_bytes.append(byte);
}

void PasswordByteLine::endOfInput()
{
    if (!m_ended)
        m_ended = !m_bytes.isEmpty(); // a last line without its line end counts
}

std::optional<QString> PasswordByteLine::password() const
{
    // A "\r" still counts here: 4096 bytes and a "\r" make 4097, which is refused.
    if (!m_ended || m_bytes.size() > LongestPasswordLine)
        return std::nullopt;
    QByteArray line = m_bytes;
    if (line.endsWith('\r'))
        line.chop(1);
    // Invalid UTF-8 does not fail; it becomes U+FFFD.
    return QString::fromUtf8(line);
}

void PasswordKeyLine::add(char16_t key)
{
    if (m_ended)
        return;
    if (key == u'\r' || key == u'\n')
        m_ended = true;
    else if (key == u'\b')
        m_typed.chop(1);
    else if (key != 0)
        m_typed.append(QChar(key));
}

std::optional<QString> PasswordKeyLine::password() const
{
    if (!m_ended || m_typed.size() > LongestPasswordLine)
        return std::nullopt;
    return m_typed;
}

} // namespace torvane::platform
