#pragma once

#include "platform/proxy/RememberingProxyChooser.h"

#include <memory>

namespace torvane::platform {

// The proxy choice of a Linux desktop, through libproxy (the library Qt's
// own network stack asks on Debian): the environment's variables, GNOME's
// and KDE's network settings, a PAC script they name (fetched once and kept
// by libproxy) or one found by WPAD. libproxy is opened on the first
// question, never before: the login window starts without it. Without
// libproxy every address is reached directly, and the log says why once.
class LibproxyChooser final : public RememberingProxyChooser {
public:
    LibproxyChooser();
    ~LibproxyChooser() override;
    LibproxyChooser(const LibproxyChooser&) = delete;
    LibproxyChooser& operator=(const LibproxyChooser&) = delete;

protected:
    ProxyChoice ask(const QString& url) override;

private:
    struct Factory;
    std::unique_ptr<Factory> m_factory;
};

// Where libproxy takes its answer from in this session, as it decides it:
// GNOME's settings in a GNOME or MATE session, KDE's in a KDE session,
// else the environment's variables. For GNOME and KDE the settings are read
// again here (gsettings, kioslaverc) for their PAC address and mode.
ProxySource DesktopProxySource();

} // namespace torvane::platform
