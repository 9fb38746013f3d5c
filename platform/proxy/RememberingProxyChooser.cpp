#include "platform/proxy/RememberingProxyChooser.h"

namespace torvane::platform {

ProxyChoice RememberingProxyChooser::choose(const QString& url)
{
    ProxyChoice choice = ask(url);
    if (choice.route.isEmpty())
        choice.route.append(QString());
    if (const QString origin = OriginOf(url); !origin.isEmpty()) {
        const std::lock_guard lock(m_mutex);
        m_last.insert(origin, choice);
    }
    return choice;
}

std::optional<ProxyChoice> RememberingProxyChooser::lastChoiceFor(const QString& url) const
{
    const std::lock_guard lock(m_mutex);
    const auto found = m_last.constFind(OriginOf(url));
    if (found == m_last.cend())
        return std::nullopt;
    return *found;
}

} // namespace torvane::platform
