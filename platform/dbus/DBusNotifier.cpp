#include "platform/dbus/DBusNotifier.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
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

bool DBusNotifier::notify(const QString& summary, const QString& body)
{
    PrepareDBusTypes();
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return false;
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("/org/freedesktop/Notifications"),
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("Notify"));
    QVariantMap hints;
    hints.insert(QStringLiteral("desktop-entry"), QStringLiteral("torvane"));
    // app name, replaces id, icon, summary, body, actions, hints, expiry (the server's default)
    call << QStringLiteral("Torvane") << uint(0) << QStringLiteral("torvane") << summary << body << QStringList()
         << hints << int(-1);
    if (m_wait == Wait::No)
        return bus.send(call);
    const QDBusMessage reply = bus.call(call, QDBus::Block, CallTimeoutMs);
    return reply.type() == QDBusMessage::ReplyMessage;
}

} // namespace torvane::platform
