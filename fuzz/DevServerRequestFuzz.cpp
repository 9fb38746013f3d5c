// The stand-in service's request decoding, on any bytes: a target splits at
// its first "?" into the path and the query, the endpoint is the one its path
// and query name, percent-encoded values and whole queries decode back to what
// was encoded, and the session is the session cookie's value as sent.
#include "devserver/Pages.h"
#include "devserver/Requests.h"
#include "fuzz/FuzzCheck.h"

#include <string>
#include <string_view>
#include <vector>

using namespace torvane::devserver;
using torvane::fuzz::check;

namespace {

// The input cut at each line break.
std::vector<std::string> pieces(std::string_view text)
{
    std::vector<std::string> out;
    while (true) {
        const auto end = text.find('\n');
        out.emplace_back(text.substr(0, end));
        if (end == std::string_view::npos)
            return out;
        text.remove_prefix(end + 1);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);

    const Request request = DecodeRequest(text, text, text);
    check(request.target == text && request.cookie == text && request.acceptLanguage == text,
          "the target and the headers are kept as sent");
    const auto questionMark = text.find('?');
    check(request.path == text.substr(0, questionMark), "the path is the target up to its first \"?\"");
    check(request.query
              == DecodeQuery(questionMark == std::string::npos ? std::string_view()
                                                               : std::string_view(text).substr(questionMark + 1)),
          "the query is what follows the first \"?\"");
    for (const auto& [name, value] : request.query)
        check(!name.empty(), "every parameter has a name");
    check(request.endpoint == Classify(request.path, request.query), "the endpoint is the one path and query name");
    check(request.session == CookieValue(text, SessionCookie), "the session is the session cookie's value");
    check(request.session.find(';') == std::string::npos, "a cookie value ends at \";\"");

    const std::string decoded = DecodeValue(text);
    check(decoded.size() <= text.size(), "decoding never lengthens a value");
    if (text.find_first_of("%+") == std::string::npos)
        check(decoded == text, "a value without \"%\" or \"+\" stays");
    check(DecodeValue(pages::PercentEncode(text)) == text, "a percent-encoded value decodes back to its bytes");

    // The input's lines as names and values of a query the way a client
    // encodes it: decoding gives each name's first value back.
    const std::vector<std::string> parts = pieces(text);
    std::string raw;
    Query expected;
    for (std::size_t i = 0; i + 1 < parts.size(); i += 2) {
        if (!raw.empty())
            raw += '&';
        raw += pages::PercentEncode(parts[i]) + "=" + pages::PercentEncode(parts[i + 1]);
        if (!parts[i].empty())
            expected.try_emplace(parts[i], parts[i + 1]);
    }
    check(DecodeQuery(raw) == expected, "an encoded query decodes to its names' first values");

    std::string value = text;
    std::erase(value, ';');
    check(CookieValue("other=1; " + std::string(SessionCookie) + "=" + value, SessionCookie) == value,
          "the session cookie's value comes back as sent");
    return 0;
}
