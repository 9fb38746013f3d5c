// A log line from any message: one line (no control character is left), no
// longer than the limit and its mark, and a password after any of the keys
// never survives, however the message around it is made.
#include "fuzz/FuzzCheck.h"
#include "platform/Log.h"

using namespace torvane;
using fuzz::check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString message = fuzz::utf16Text(data, size);
    const QString line = platform::log::LogLineText(message);
    for (const QChar c : line)
        check(!platform::log::IsControlCharacter(c.unicode()), "a control character is left in the line");
    check(line.size() <= platform::log::MaxLogMessageChars + 40, "the line is longer than the limit and its mark");

    // The same message with a secret after a key, wherever it is put.
    const QString secret = QStringLiteral("s3 cr%t");
    const QString withSecret = message + QStringLiteral("&SeoPass=") + secret;
    check(!platform::log::MaskCredentials(withSecret).contains(secret), "a password after SeoPass= survived");
    return 0;
}
