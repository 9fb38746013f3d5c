#pragma once

#include "devserver/ServiceModel.h"

#include <string>
#include <string_view>

// The HTML pages of the stand-in service: UTF-8, Chinese headings, a little
// CSS. Everything that came from a user goes through HtmlEscape.
namespace torvane::devserver::pages {

// "&", "<", ">", '"' and "'" as character references; other bytes unchanged.
std::string HtmlEscape(std::string_view text);

// Every byte except ASCII letters, digits and "-_.~" as "%XX".
std::string PercentEncode(std::string_view bytes);

// The keyword page: the account's keywords, each with a delete link
// ("Userkwd.asp?act=del&kw=..."), and a form that adds one ("act=add&kw=...").
std::string KeywordPage(const Account& account);

// The account's registration data; never the password.
std::string AccountPage(const Account& account);

std::string AboutPage();

// The panel login page for a wrong account or password.
std::string PanelLoginFailedPage();

std::string SearchPage(std::string_view words);

std::string SitePage();

std::string NotFoundPage();

} // namespace torvane::devserver::pages
