// The address the panel tabs' link pane hands to the user's browser.
#include "platform/qt/LinkPaneBrowser.h"

#include "tests/support/QStringPrinter.h"

#include <gtest/gtest.h>

namespace {

using torvane::platform::ShareableAddress;

TEST(LinkPane, AnAddressThatCarriesAPasswordIsHandedOnWithoutItsQuery)
{
    const struct {
        const char* url;
        const char* handedOn;
    } cases[] = {
        // The panel sign-in: the password never leaves the program.
        {"http://127.0.0.1:8470/user_bd/login.asp?action=Ulogin&SeoUser=demo01&SeoPass=demo01pass&cache=20261217",
         "http://127.0.0.1:8470/user_bd/login.asp"},
        {"http://svc.example/user_bd/login.asp?SeoUser=%E5%BC%A0&SeoPass=%E5%AF%86", "http://svc.example/user_bd/login.asp"},
        {"http://me:secret@svc.example/page.asp?x=1", "http://svc.example/page.asp"},
        // The panel pages themselves carry no secret: as they are.
        {"http://127.0.0.1:8470/user_bd/keyword.asp?cache=20261217",
         "http://127.0.0.1:8470/user_bd/keyword.asp?cache=20261217"},
        {"http://svc.example/user_bd/MdUser.asp?do=edit", "http://svc.example/user_bd/MdUser.asp?do=edit"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(ShareableAddress(QString::fromUtf8(c.url)).toString(), QString::fromUtf8(c.handedOn));
    }
}

} // namespace
