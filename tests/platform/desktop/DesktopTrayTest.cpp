// The work window's icon in a real notification area: a StatusNotifier
// watcher on the test session's D-Bus, which is what Qt's tray icon talks to
// on Linux desktops, with the desktop's notification service beside it. Every
// test starts the watcher before the first icon is made, since Qt decides once
// per process whether a notification area exists. What the icon does with the
// window on any desktop is test_work_tray's (tests/ui/work/WorkTrayTest.cpp).
#include "tests/support/WorkTraySteps.h"

#include "tests/support/SystemServices.h"

#include <gtest/gtest.h>

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusPendingCall>
#include <QDBusVariant>
#include <QMutex>
#include <QSystemTrayIcon>
#include <QTest>
#include <QThread>

#include <atomic>

#include <memory>

namespace {

using namespace torvane;

const QString WatcherService = QStringLiteral("org.kde.StatusNotifierWatcher");
const QString ItemInterface = QStringLiteral("org.kde.StatusNotifierItem");
const QString ItemPath = QStringLiteral("/StatusNotifierItem");
const QString NotificationsService = QStringLiteral("org.freedesktop.Notifications");

// The notification area's registry: items register here with their bus name.
class FakeWatcher final : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierWatcher")
    Q_PROPERTY(bool IsStatusNotifierHostRegistered READ isHostRegistered)
    Q_PROPERTY(int ProtocolVersion READ protocolVersion)
    Q_PROPERTY(QStringList RegisteredStatusNotifierItems READ items)

public:
    bool isHostRegistered() const { return m_hostRegistered; }
    // The panel that hosts the notification area goes (restarts, or its
    // extension is switched off).
    void dropHost(const QDBusConnection& bus)
    {
        // The flag changes before the signal goes out, so that a client asking again on the signal
        // already finds no host.
        m_hostRegistered = false;
        // Sent over the watcher's own connection, so that the signal's sender is the connection
        // that owns the watcher's name.
        bus.send(QDBusMessage::createSignal(QStringLiteral("/StatusNotifierWatcher"),
                                            QStringLiteral("org.kde.StatusNotifierWatcher"),
                                            QStringLiteral("StatusNotifierHostUnregistered")));
    }

    int protocolVersion() const { return 0; }
    QStringList items() const
    {
        // The test's thread polls this while registrations arrive on the watcher's thread; the
        // caller gets a copy made under the lock.
        QMutexLocker lock(&m_mutex);
        return m_items;
    }

public slots:
    void RegisterStatusNotifierItem(const QString& service)
    {
        QMutexLocker lock(&m_mutex);
        // The name is kept as received, as callItem() later uses it as the destination of its
        // calls. Repeated registrations would be listed twice; SetUp() reads the first entry.
        m_items << service;
    }
    // Nothing to record: the host counts as registered from the start.
    void RegisterStatusNotifierHost(const QString&) {}

private:
    mutable QMutex m_mutex;
    QStringList m_items;
    // Written by dropHost() on the test's thread and read by property requests on the watcher's
    // thread, hence atomic.
    std::atomic<bool> m_hostRegistered = true;
};

// The desktop's notification service.
class FakeNotifications final : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

public:
    QStringList bodies() const
    {
        QMutexLocker lock(&m_mutex);
        return m_bodies;
    }

public slots:
    // QtDBus finds the slot by its name and argument types, so the unused parameters have to stay.
    // Only the body is kept, and a notification meant to replace an earlier one still adds an
    // entry.
    uint Notify(const QString&, uint, const QString&, const QString&, const QString& body, const QStringList&,
                const QVariantMap&, int)
    {
        QMutexLocker lock(&m_mutex);
        m_bodies << body;
        // The notification's id: the first one gets 1, as the protocol does not allow 0.
        return uint(m_bodies.size());
    }

private:
    mutable QMutex m_mutex;
    QStringList m_bodies;
};

class DesktopTrayTest : public torvane::testing::WorkTraySteps {
protected:
    void SetUp() override
    {
        // The watcher answers on a thread of its own, so that the window's
        // blocking calls to it cannot wait on the test's own thread.
        watcher->moveToThread(&watcherThread);
        QObject::connect(&watcherThread, &QThread::finished, watcher, &QObject::deleteLater);
        notifications->moveToThread(&watcherThread);
        QObject::connect(&watcherThread, &QThread::finished, notifications, &QObject::deleteLater);
        watcherThread.start();
        ASSERT_TRUE(watcherBus.isConnected()) << "no D-Bus session bus: run the tests in scripts/test-session";
        ASSERT_TRUE(watcherBus.registerObject(QStringLiteral("/StatusNotifierWatcher"), watcher,
                                              QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllProperties));
        ASSERT_TRUE(watcherBus.registerService(WatcherService));
        ASSERT_TRUE(watcherBus.registerObject(QStringLiteral("/org/freedesktop/Notifications"), notifications,
                                              QDBusConnection::ExportAllSlots));
        ASSERT_TRUE(watcherBus.registerService(NotificationsService));
        ASSERT_TRUE(QSystemTrayIcon::isSystemTrayAvailable());

        makeWindowOn(torvane::testing::SystemWorkWindowServices());
        ASSERT_TRUE(QTest::qWaitFor([&] { return !watcher->items().isEmpty(); }, 5000))
            << "the icon never registered with the notification area";
        item = watcher->items().constFirst();
    }

    void TearDown() override
    {
        // The window goes while the watcher and the notification service are still there, so that
        // its icon is taken down against a live notification area.
        window.reset();
        watcherBus.unregisterService(WatcherService);
        watcherBus.unregisterObject(QStringLiteral("/StatusNotifierWatcher"));
        watcherBus.unregisterService(NotificationsService);
        watcherBus.unregisterObject(QStringLiteral("/org/freedesktop/Notifications"));
        watcherThread.quit();
        // quit() only asks the event loop to stop. The thread must have ended before the QThread
        // member is destroyed, since destroying a running QThread aborts the program.
        watcherThread.wait();
        // Qt keeps connections by name: without this, connectToBus() in a following test of the
        // same process would return the old connection.
        QDBusConnection::disconnectFromBus(QStringLiteral("torvane-test-watcher"));
    }

    // Calls a method of the icon's item without blocking this thread, which
    // serves the item.
    QDBusMessage callItem(const QString& interface, const QString& method, const QVariantList& arguments)
    {
        QDBusMessage call = QDBusMessage::createMethodCall(item, ItemPath, interface, method);
        call.setArguments(arguments);
        QDBusPendingCall pending = QDBusConnection::sessionBus().asyncCall(call);
        EXPECT_TRUE(QTest::qWaitFor([&] { return pending.isFinished(); }, 5000)) << method.toStdString();
        // After a time-out the test goes on with a message of type InvalidMessage, which
        // itemProperty() reports as a second failure.
        return pending.reply();
    }

    // Get wraps the value in a variant, and a structure or an array comes out of that as a
    // QDBusArgument still to be read. This therefore suits compound properties such as ToolTip and
    // IconPixmap, not plain strings or numbers.
    QDBusArgument itemProperty(const char* name)
    {
        const QDBusMessage reply = callItem(QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"),
                                            {ItemInterface, QString::fromLatin1(name)});
        EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
        if (reply.arguments().isEmpty())
            return {};
        return reply.arguments().constFirst().value<QDBusVariant>().variant().value<QDBusArgument>();
    }

    // Reads an array of (width, height, pixel bytes) structures and keeps the sizes. The pixels
    // are read too, because a QDBusArgument can only be read in order. Reading moves the
    // argument's own position, so a caller can go on with whatever follows the array.
    static QList<QSize> readImageSizes(const QDBusArgument& images)
    {
        QList<QSize> sizes;
        images.beginArray();
        while (!images.atEnd()) {
            int width = 0;
            int height = 0;
            QByteArray argb;
            images.beginStructure();
            images >> width >> height >> argb;
            images.endStructure();
            sizes << QSize(width, height);
        }
        images.endArray();
        return sizes;
    }

    // The bus itself answers this, not the icon, so the blocking call cannot wait on the test's
    // own thread.
    bool itemOnTheBus() const { return QDBusConnection::sessionBus().interface()->isServiceRegistered(item); }

    QThread watcherThread;
    FakeWatcher* watcher = new FakeWatcher; // deleted in its thread as that ends
    FakeNotifications* notifications = new FakeNotifications; // likewise
    QDBusConnection watcherBus = QDBusConnection::connectToBus(QDBusConnection::SessionBus,
                                                               QStringLiteral("torvane-test-watcher"));
    QString item;
};

TEST_F(DesktopTrayTest, IconShowsTheProgramIconWithTheTipTorvane)
{
    // The structure holds an icon name, an array of images, the title and the text, in that order.
    // The first two are read only to get to the title.
    const QDBusArgument toolTip = itemProperty("ToolTip");
    QString iconName;
    QString title;
    QString text;
    toolTip.beginStructure();
    toolTip >> iconName;
    readImageSizes(toolTip);
    toolTip >> title >> text;
    toolTip.endStructure();
    EXPECT_EQ(title.toStdString(), "Torvane");

    const QList<QSize> sizes = readImageSizes(itemProperty("IconPixmap"));
    EXPECT_TRUE(sizes.contains(QSize(16, 16)));
    EXPECT_TRUE(sizes.contains(QSize(24, 24)));
}

TEST_F(DesktopTrayTest, MinimisingHidesTheWindowAndOnlyAClickOnTheIconBringsItBack)
{
    ASSERT_TRUE(showThenMinimise());

    // The right button (context menu) and the middle button do nothing.
    callItem(ItemInterface, QStringLiteral("ContextMenu"), {0, 0});
    callItem(ItemInterface, QStringLiteral("SecondaryActivate"), {0, 0});
    EXPECT_FALSE(window->isVisible());

    callItem(ItemInterface, QStringLiteral("Activate"), {0, 0});
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(window->isMinimized());
}

TEST_F(DesktopTrayTest, ConfirmedCloseTakesTheIconOutOfTheNotificationAreaFirst)
{
    ASSERT_NO_FATAL_FAILURE(closeAnsweringNoThenYes([&] { return itemOnTheBus(); }));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !itemOnTheBus(); }, 5000));
}

TEST_F(DesktopTrayTest, WhenTheNotificationAreaGoesTheHiddenWindowComesBack)
{
    ASSERT_TRUE(showThenMinimise());
    watcher->dropHost(watcherBus);
    expectTheWindowBackAndKeptInTheTaskbar();
}

TEST_F(DesktopTrayTest, ARunsEndIsSaidOnTheDesktopOnlyWhileTheWindowIsOutOfView)
{
    ASSERT_NO_FATAL_FAILURE(endRunsInViewThenOutOfView());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !notifications->bodies().isEmpty(); }, 5000))
        << "nothing reached the notification service";
    QTest::qWait(200);
    EXPECT_EQ(notifications->bodies(), QStringList{logic::work::WorkText::InvalidAccount});
}

} // namespace

#include "DesktopTrayTest.moc"
