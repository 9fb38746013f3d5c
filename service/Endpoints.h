#pragma once

#include <QString>

#include <optional>

namespace torvane::service {

// Where the client finds the service, the web search and the official site.
// Build-time defaults (CMake cache variables TORVANE_SERVICE_ROOT,
// TORVANE_SEARCH_ROOT, TORVANE_SITE_URL), overridden at run time by
// environment variables of the same names.
struct Endpoints {
    QString serviceRoot;
    QString searchRoot;
    QString siteUrl;
};

// The endpoints in effect, or nothing when a root is not an absolute http(s)
// URL ending in "/" (or the site address not an http(s) URL); error then says
// which setting and why, in a sentence fit to show the user.
std::optional<Endpoints> LoadEndpoints(QString* error);

// True for an absolute http or https URL with a host that ends in "/".
bool IsUsableRoot(const QString& url);

} // namespace torvane::service
