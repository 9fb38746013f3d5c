#include "platform/proxy/LibproxyChooser.h"

#include "platform/Log.h"

#include <QDir>
#include <QFile>
#include <QLibrary>
#include <QProcess>
#include <QStandardPaths>

#include <mutex>
#include <type_traits>
#include <vector>

#include <proxy.h>

namespace torvane::platform {
namespace {

struct Libproxy {
    decltype(&px_proxy_factory_new) factoryNew = nullptr;
    decltype(&px_proxy_factory_get_proxies) getProxies = nullptr;
    decltype(&px_proxy_factory_free_proxies) freeProxies = nullptr;
};

// Opened once, by whichever thread asks first; nullptr when it cannot be.
// Never unloaded.
const Libproxy* libproxy()
{
    static const Libproxy* const opened = []() -> const Libproxy* {
        QLibrary library(QStringLiteral("proxy"), 1);
        static Libproxy px;
        const auto resolve = [&](auto& function, const char* name) {
            function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(library.resolve(name));
            return function != nullptr;
        };
        if (!resolve(px.factoryNew, "px_proxy_factory_new") || !resolve(px.getProxies, "px_proxy_factory_get_proxies")
            || !resolve(px.freeProxies, "px_proxy_factory_free_proxies")) {
            qCWarning(log::fetch) << "libproxy cannot be used, so the system's proxy settings are not read and every"
                                     " address is reached directly:"
                                  << library.errorString();
            return nullptr;
        }
        return &px;
    }();
    return opened;
}

bool environmentSet(const char* name)
{
    return !qEnvironmentVariableIsEmpty(name);
}

// A GNOME setting through gsettings ("'auto'" comes back as "auto"); empty
// when it cannot be read.
QString gnomeSetting(const QString& key)
{
    QProcess gsettings;
    gsettings.start(QStringLiteral("gsettings"),
                    {QStringLiteral("get"), QStringLiteral("org.gnome.system.proxy"), key});
    if (!gsettings.waitForFinished(3000) || gsettings.exitStatus() != QProcess::NormalExit
        || gsettings.exitCode() != 0) {
        gsettings.kill();
        gsettings.waitForFinished(1000);
        return {};
    }
    QString value = QString::fromUtf8(gsettings.readAllStandardOutput()).trimmed();
    if (value.size() >= 2 && value.startsWith(u'\'') && value.endsWith(u'\''))
        value = value.mid(1, value.size() - 2);
    return value;
}

// A key of kioslaverc's [Proxy Settings] group, as KDE writes it.
QString kdeSetting(const QString& key)
{
    const QString config = qEnvironmentVariableIsEmpty("XDG_CONFIG_HOME")
        ? QDir::homePath() + QStringLiteral("/.config")
        : qEnvironmentVariable("XDG_CONFIG_HOME");
    QFile file(config + QStringLiteral("/kioslaverc"));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    bool inGroup = false;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.startsWith(u'[')) {
            inGroup = line == QLatin1String("[Proxy Settings]");
            continue;
        }
        const qsizetype equals = line.indexOf(u'=');
        if (inGroup && equals > 0 && line.left(equals).trimmed() == key)
            return line.mid(equals + 1).trimmed();
    }
    return {};
}

ProxySource environmentSource()
{
    ProxySource source;
    if (environmentSet("http_proxy") || environmentSet("HTTP_PROXY") || environmentSet("https_proxy")
        || environmentSet("HTTPS_PROXY"))
        source.settings = ProxySource::Settings::Environment;
    return source;
}

} // namespace

ProxySource DesktopProxySource()
{
    const QByteArray session = qgetenv("DESKTOP_SESSION");
    if (environmentSet("GNOME_DESKTOP_SESSION_ID") || session == "gnome" || session == "gnome-wayland"
        || session == "mate") {
        ProxySource source{ProxySource::Settings::Gnome, {}, false};
        if (gnomeSetting(QStringLiteral("mode")) == QLatin1String("auto")) {
            source.pacAddress = gnomeSetting(QStringLiteral("autoconfig-url"));
            source.autoDetect = source.pacAddress.isEmpty();
        }
        return source;
    }
    if (environmentSet("KDE_FULL_SESSION")) {
        ProxySource source{ProxySource::Settings::Kde, {}, false};
        const QString type = kdeSetting(QStringLiteral("ProxyType"));
        if (type == QLatin1String("4"))
            return environmentSource();
        if (type == QLatin1String("2"))
            source.pacAddress = kdeSetting(QStringLiteral("Proxy Config Script"));
        source.autoDetect = type == QLatin1String("3") || (type == QLatin1String("2") && source.pacAddress.isEmpty());
        return source;
    }
    return environmentSource();
}

struct LibproxyChooser::Factory {
    std::once_flag made;
    pxProxyFactory* factory = nullptr;
    ProxySource source;
};

LibproxyChooser::LibproxyChooser() : m_factory(std::make_unique<Factory>())
{
}

// The factory is never freed: freeing it unloads libproxy's PAC runner while
// the JavaScript engine it started still runs threads of its own, which then
// crash the program. It is kept, reachable, until the process ends.
LibproxyChooser::~LibproxyChooser()
{
    if (m_factory->factory) {
        static auto* const kept = new std::vector<pxProxyFactory*>;
        static std::mutex keptMutex;
        const std::lock_guard lock(keptMutex);
        kept->push_back(m_factory->factory);
    }
}

ProxyChoice LibproxyChooser::ask(const QString& url)
{
    ProxyChoice choice;
    const Libproxy* px = libproxy();
    if (!px)
        return choice;
    // Made on the first question and kept, with the PAC script it fetched
    // and the settings it watches; libproxy answers one thread at a time.
    std::call_once(m_factory->made, [&] {
        m_factory->factory = px->factoryNew();
        m_factory->source = DesktopProxySource();
        if (!m_factory->factory)
            qCWarning(log::fetch) << "libproxy did not start: every address is reached directly";
    });
    choice.source = m_factory->source;
    if (!m_factory->factory)
        return choice;
    char** proxies = px->getProxies(m_factory->factory, url.toUtf8().constData());
    if (!proxies) {
        qCWarning(log::fetch) << "libproxy gave no answer for" << log::MaskCredentials(url) << "- reached directly";
        return choice;
    }
    QStringList entries;
    for (char** p = proxies; *p; ++p)
        entries.append(QString::fromUtf8(*p));
    px->freeProxies(proxies);
    choice.route = ProxyRoute(entries.join(u';'));
    return choice;
}

} // namespace torvane::platform
