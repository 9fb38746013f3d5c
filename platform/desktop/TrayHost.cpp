/*
 * Tells whether a tray icon has somewhere to show, by asking the StatusNotifier watcher on the
 * session bus if a host is registered. The constructor's answer sets the mode for the object's
 * life. With a host, available() asks the bus again and watchGone() ties two signals to one relay;
 * without one, Qt's answer alone counts and nothing is watched.
 */
#include "platform/desktop/TrayHost.h"

#include "platform/desktop/DBusNotifier.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusServiceWatcher>
#include <QDBusVariant>
#include <QSystemTrayIcon>

namespace torvane::platform {

namespace {
const QString Watcher = QStringLiteral("org.kde.StatusNotifierWatcher");
constexpr int CallTimeoutMs = 1000;

// Calls a function when the bus's signal it is connected to arrives.
class SignalRelay final : public QObject {
    Q_OBJECT
public:
    SignalRelay(QObject* parent, std::function<void()> call) : QObject(parent), m_call(std::move(call)) {}

public Q_SLOTS:
    void fire() { m_call(); }

private:
    std::function<void()> m_call;
};
} // namespace

bool StatusNotifierHostPresent(const QDBusConnection& bus)
{
    if (!bus.isConnected() || !bus.interface() || !bus.interface()->isServiceRegistered(Watcher))
        return false;
    QDBusMessage call = QDBusMessage::createMethodCall(Watcher, QStringLiteral("/StatusNotifierWatcher"),
                                                       QStringLiteral("org.freedesktop.DBus.Properties"),
                                                       QStringLiteral("Get"));
    call << Watcher << QStringLiteral("IsStatusNotifierHostRegistered");
    const QDBusMessage reply = bus.call(call, QDBus::Block, CallTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return false;
    // Get wraps the property in a D-Bus variant; an argument of another type unwraps to an invalid
    // QVariant, which reads as false.
    return reply.arguments().constFirst().value<QDBusVariant>().variant().toBool();
}

bool StatusNotifierHostPresent()
{
    PrepareDBusTypes();
    return StatusNotifierHostPresent(QDBusConnection::sessionBus());
}

StatusNotifierTrayArea::StatusNotifierTrayArea() : m_statusNotifier(StatusNotifierHostPresent())
{
}

bool StatusNotifierTrayArea::available()
{
    if (!QSystemTrayIcon::isSystemTrayAvailable())
        return false;
    // A host seen at construction but gone now gives false, even while Qt still says yes.
    return !m_statusNotifier || StatusNotifierHostPresent();
}

bool StatusNotifierTrayArea::watchGone(QObject* context, std::function<void()> gone)
{
    if (!m_statusNotifier)
        return false;
    // context owns the relay and the relay owns the watcher, so destroying context ends both
    // subscriptions.
    auto* relay = new SignalRelay(context, std::move(gone));
    auto* watcher = new QDBusServiceWatcher(Watcher, QDBusConnection::sessionBus(),
                                            QDBusServiceWatcher::WatchForUnregistration, relay);
    QObject::connect(watcher, &QDBusServiceWatcher::serviceUnregistered, relay, &SignalRelay::fire);
    // A host can leave while the watcher's name stays on the bus, which serviceUnregistered would
    // not report. Either signal fires the relay, so gone may run more than once.
    QDBusConnection::sessionBus().connect(Watcher, QStringLiteral("/StatusNotifierWatcher"), Watcher,
                                          QStringLiteral("StatusNotifierHostUnregistered"), relay, SLOT(fire()));
    return true;
}

} // namespace torvane::platform

#include "TrayHost.moc"
