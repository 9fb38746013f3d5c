#include "platform/SystemServices.h"

#include "platform/ProgramLibraries.h"
#include "platform/credentials/KeychainLibraryStore.h"
#include "platform/desktop/DBusNotifier.h"
#include "platform/desktop/TrayHost.h"
#include "platform/fetch/CurlFetch.h"
#include "platform/proxy/LibproxyChooser.h"

namespace torvane::platform {

std::shared_ptr<ProxyChooser> SystemProxyChooser()
{
    static const auto chooser = std::make_shared<LibproxyChooser>();
    return chooser;
}

std::unique_ptr<HttpFetch> MakeSystemFetch(std::chrono::milliseconds timeout)
{
    return std::make_unique<CurlFetch>(timeout, SystemProxyChooser());
}

std::unique_ptr<CredentialStore> MakeSystemCredentialStore()
{
    // ProgramLibraryFolders asks for the executable's folder, so the QCoreApplication must exist
    // before this call.
    return std::make_unique<KeychainLibraryStore>(ProgramLibraryFolders());
}

std::unique_ptr<TrayArea> MakeSystemTrayArea()
{
    return std::make_unique<StatusNotifierTrayArea>();
}

std::unique_ptr<Notifier> MakeIconNotifier(QSystemTrayIcon*)
{
    return std::make_unique<DBusNotifier>(DBusNotifier::Wait::No);
}

std::unique_ptr<Notifier> MakeRunNotifier()
{
    return std::make_unique<DBusNotifier>(DBusNotifier::Wait::ForReply);
}

} // namespace torvane::platform
