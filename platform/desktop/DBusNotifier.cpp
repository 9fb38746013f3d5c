#include "platform/desktop/DBusNotifier.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QVariantMap>

namespace torvane::platform {

namespace {
constexpr int CallTimeoutMs = 3000;
} // namespace

void PrepareDBusTypes()
{
    // The bus's own types (variants, object paths, ...) are registered the
    // first time one is asked for. Asked here, on this thread, before the
    // bus's thread starts: the two racing to register them can leave a
    // message with arguments of a type not yet known.
    static const bool prepared = QDBusMetaType::typeToSignature(QMetaType::fromType<QVariantMap>()) != nullptr;
    Q_UNUSED(prepared);
}

QString NotificationBody(const QString& text, const QStringList& capabilities)
{
    if (!capabilities.contains(QStringLiteral("body-markup")))
        return text;
    QString escaped = text;
    escaped.replace(u'&', QStringLiteral("&amp;"));
    escaped.replace(u'<', QStringLiteral("&lt;"));
    escaped.replace(u'>', QStringLiteral("&gt;"));
    return escaped;
}

namespace {

QDBusMessage serviceCall(const QString& method)
{
    return QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.Notifications"),
                                          QStringLiteral("/org/freedesktop/Notifications"),
                                          QStringLiteral("org.freedesktop.Notifications"), method);
}

QStringList capabilitiesIn(const QDBusMessage& reply)
{
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return {}; // a service that does not say offers nothing beyond plain text
    return reply.arguments().constFirst().toStringList();
}

QDBusMessage notifyCall(const QString& summary, const QString& body, const QStringList& capabilities)
{
    QDBusMessage call = serviceCall(QStringLiteral("Notify"));
    QVariantMap hints;
    hints.insert(QStringLiteral("desktop-entry"), QStringLiteral("torvane"));
    // app name, replaces id, icon, summary, body, actions, hints, expiry (the server's default)
    call << QStringLiteral("Torvane") << uint(0) << QStringLiteral("torvane") << summary
         << NotificationBody(body, capabilities) << QStringList() << hints << int(-1);
    return call;
}

} // namespace

bool DBusNotifier::notify(const QString& summary, const QString& body)
{
    PrepareDBusTypes();
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return false;
    // The body may carry the service's words: it goes as plain text, escaped
    // where the server reads markup in it.
    const QDBusMessage askCapabilities = serviceCall(QStringLiteral("GetCapabilities"));
    if (m_wait == Wait::No) {
        auto* pending = new QDBusPendingCallWatcher(bus.asyncCall(askCapabilities, CallTimeoutMs));
        QObject::connect(pending, &QDBusPendingCallWatcher::finished, pending, [pending, summary, body] {
            pending->deleteLater();
            QDBusConnection::sessionBus().send(notifyCall(summary, body, capabilitiesIn(pending->reply())));
        });
        return true;
    }
    const QStringList capabilities = capabilitiesIn(bus.call(askCapabilities, QDBus::Block, CallTimeoutMs));
    const QDBusMessage reply = bus.call(notifyCall(summary, body, capabilities), QDBus::Block, CallTimeoutMs);
    return reply.type() == QDBusMessage::ReplyMessage;
}

} // namespace torvane::platform
