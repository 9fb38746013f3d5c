#pragma once

#include "platform/Notifier.h"

#include <QStringList>

namespace torvane::platform {

// Readies the session bus's types on the calling thread; call before the
// first use of the bus (the notifier and the tray check do).
void PrepareDBusTypes();

// body as it goes to a notification server with these capabilities: as it is,
// or with "&", "<" and ">" escaped where the server reads markup in bodies
// ("body-markup"). Nothing in it can become a link, an image or a tag.
QString NotificationBody(const QString& text, const QStringList& capabilities);

// The desktop's notification service (org.freedesktop.Notifications) on the
// session bus, as every desktop has it; the program's icon and name go with
// each message.
class DBusNotifier final : public Notifier {
public:
    enum class Wait {
        ForReply, // a program about to end: the message must be out first
        No, // a window: never held up by a slow service; true once sent
    };
    explicit DBusNotifier(Wait wait = Wait::ForReply) : m_wait(wait) {}

    bool notify(const QString& summary, const QString& body) override;

private:
    Wait m_wait;
};

} // namespace torvane::platform
