#pragma once

#include "platform/proxy/RememberingProxyChooser.h"

#include <memory>

namespace torvane::platform {

// The proxy choice of Windows, through WinHTTP: the user's Internet Options
// (a proxy by hand with its bypass list, a PAC script's address, automatic
// detection), the PAC script run by WinHTTP, which keeps it for the run.
// When the PAC script cannot be had, the proxy by hand serves, as it does
// for Windows' own programs.
class WinHttpProxyChooser final : public RememberingProxyChooser {
public:
    WinHttpProxyChooser();
    ~WinHttpProxyChooser() override;
    WinHttpProxyChooser(const WinHttpProxyChooser&) = delete;
    WinHttpProxyChooser& operator=(const WinHttpProxyChooser&) = delete;

protected:
    ProxyChoice ask(const QString& url) override;

private:
    struct Session;
    std::unique_ptr<Session> m_session;
};

} // namespace torvane::platform
