#include "platform/SystemServices.h"

#include "platform/credentials/WinCredentialStore.h"
#include "platform/desktop/TaskbarWin32.h"
#include "platform/fetch/CurlFetch.h"
#include "platform/proxy/WinHttpProxyChooser.h"

namespace torvane::platform {

std::shared_ptr<ProxyChooser> SystemProxyChooser()
{
    static const auto chooser = std::make_shared<WinHttpProxyChooser>();
    return chooser;
}

std::unique_ptr<HttpFetch> MakeSystemFetch(std::chrono::milliseconds timeout)
{
    return std::make_unique<CurlFetch>(timeout, SystemProxyChooser());
}

std::unique_ptr<CredentialStore> MakeSystemCredentialStore()
{
    return std::make_unique<WinCredentialStore>();
}

std::unique_ptr<TrayArea> MakeSystemTrayArea()
{
    return std::make_unique<TaskbarTrayArea>();
}

std::unique_ptr<Notifier> MakeIconNotifier(QSystemTrayIcon* icon)
{
    return std::make_unique<BalloonNotifier>(icon);
}

// The daily run's failure stays in Task Scheduler's record of its exit code.
std::unique_ptr<Notifier> MakeRunNotifier()
{
    // The caller has to test for null before it calls notify.
    return nullptr;
}

} // namespace torvane::platform
