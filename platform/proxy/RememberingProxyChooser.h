#pragma once

#include "platform/ProxyChoice.h"

#include <QHash>

#include <mutex>

namespace torvane::platform {

// A ProxyChooser that keeps the last choice made for each scheme, host and
// port, for lastChoiceFor(). The system's own question is ask()'s.
class RememberingProxyChooser : public ProxyChooser {
public:
    ProxyChoice choose(const QString& url) final;
    std::optional<ProxyChoice> lastChoiceFor(const QString& url) const final;

protected:
    // The system's answer for url. Called from any thread.
    virtual ProxyChoice ask(const QString& url) = 0;

private:
    mutable std::mutex m_mutex;
    QHash<QString, ProxyChoice> m_last; // by OriginOf(url)
};

} // namespace torvane::platform
