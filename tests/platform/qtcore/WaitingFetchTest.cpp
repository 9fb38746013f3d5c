// A window that fetches through WaitingFetch: while the stand-in service holds
// the request, the window paints, but the user's clicks, the close request and
// the program's timer ticks wait until the fetch has returned.
#include "platform/qtcore/WaitingFetch.h"

#include "devserver/DevServer.h"
#include "platform/fetch/CurlFetch.h"
#include "platform/qtcore/FetchWait.h"
#include "platform/qtcore/QtTimer.h"

#include "tests/support/OnScreen.h"
#include "tests/support/QStringPrinter.h"

#include <gtest/gtest.h>

#include <QCloseEvent>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <xcb/xcb.h>

#include <ctime>
#include <functional>
#include <thread>

#include <chrono>
#include <memory>

namespace {

using namespace torvane;
using namespace std::chrono_literals;
using devserver::DevServer;
using devserver::Endpoint;
using devserver::Scripted;
using platform::FetchWait;
using platform::WaitingFetch;
namespace screen = torvane::testing;

// Runs action from the event loop, also inside a fetch's wait, as soon as
// condition holds (looked at every 10 ms), or after patience ms if it never
// does: the test acting as the user or as another program.
void when(std::function<bool()> condition, std::function<void()> action, int patience = 20000)
{
    auto* poll = new QTimer(qApp);
    QElapsedTimer waited;
    waited.start();
    QObject::connect(poll, &QTimer::timeout, poll, [=]() mutable {
        if (!condition() && waited.elapsed() < patience)
            return;
        poll->stop();
        poll->deleteLater();
        action();
    });
    poll->start(10);
}

// CPU time the calling thread has used, in ms.
double threadCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1000.0 + double(t.tv_nsec) / 1e6;
}

xcb_atom_t internAtom(xcb_connection_t* c, const char* name)
{
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(strlen(name)), name),
                                                           nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    free(reply);
    return atom;
}

// Once the X server has answered this program, every event it sent the
// program before (a click that xdotool made, a close request) has arrived,
// though the toolkit may still hold it.
void roundTrip()
{
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (x11)
        free(xcb_get_input_focus_reply(x11->connection(), xcb_get_input_focus(x11->connection()), nullptr));
}

// The window manager's close request (WM_DELETE_WINDOW), sent through the X server.
void askToClose(const QWidget* window)
{
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    ASSERT_NE(x11, nullptr) << "the test needs an X11 display";
    xcb_connection_t* c = x11->connection();
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = xcb_window_t(window->winId());
    message.type = internAtom(c, "WM_PROTOCOLS");
    message.data.data32[0] = internAtom(c, "WM_DELETE_WINDOW");
    message.data.data32[1] = XCB_CURRENT_TIME;
    xcb_send_event(c, 0, message.window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&message));
    roundTrip();
}

// Acts as a window manager: pings window (_NET_WM_PING) from a connection of
// its own and, later, tells whether the answer has come.
class WindowManagerPing {
public:
    explicit WindowManagerPing(const QWidget* window) : m_c(xcb_connect(nullptr, nullptr))
    {
        if (xcb_connection_has_error(m_c))
            return;
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_c)).data->root;
        // The answer goes to the root window, to those who watch its structure.
        const uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
        xcb_change_window_attributes(m_c, m_root, XCB_CW_EVENT_MASK, &mask);
        xcb_client_message_event_t ping{};
        ping.response_type = XCB_CLIENT_MESSAGE;
        ping.format = 32;
        ping.window = xcb_window_t(window->winId());
        ping.type = internAtom(m_c, "WM_PROTOCOLS");
        ping.data.data32[0] = m_ping = internAtom(m_c, "_NET_WM_PING");
        ping.data.data32[1] = Stamp;
        ping.data.data32[2] = ping.window;
        xcb_send_event(m_c, 0, ping.window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&ping));
        xcb_flush(m_c);
    }
    ~WindowManagerPing() { xcb_disconnect(m_c); }

    bool answered()
    {
        while (xcb_generic_event_t* event = xcb_poll_for_event(m_c)) {
            if ((event->response_type & 0x7f) == XCB_CLIENT_MESSAGE) {
                const auto* message = reinterpret_cast<const xcb_client_message_event_t*>(event);
                m_answered = m_answered
                    || (message->window == m_root && message->data.data32[0] == m_ping
                        && message->data.data32[1] == Stamp);
            }
            free(event);
        }
        return m_answered;
    }

private:
    static constexpr uint32_t Stamp = 4242;

    xcb_connection_t* m_c;
    xcb_window_t m_root = 0;
    xcb_atom_t m_ping = 0;
    bool m_answered = false;
};

// A window with a status line and a button; it counts the close requests it
// gets and refuses them.
class StatusWindow final : public QWidget {
public:
    StatusWindow()
    {
        setWindowTitle(QStringLiteral("fetch wait"));
        status = new QLabel(QStringLiteral("软件加载完毕！"), this);
        QPalette red = status->palette();
        red.setColor(QPalette::WindowText, QColor(255, 0, 0));
        status->setPalette(red);
        status->setGeometry(20, 20, 300, 30);
        button = new QPushButton(QStringLiteral("登 陆"), this);
        button->setGeometry(20, 80, 120, 40);
        QObject::connect(button, &QPushButton::clicked, [this] { ++clicks; });
        setGeometry(60, 60, 400, 160);
    }

    QLabel* status;
    QPushButton* button;
    int clicks = 0;
    int closeRequests = 0;

protected:
    void closeEvent(QCloseEvent* event) override
    {
        ++closeRequests;
        event->ignore();
    }
};

class WaitingFetchTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.start()) << "the stand-in service could not bind 127.0.0.1";
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    QString versionUrl() const { return QString::fromStdString(server.serviceRoot()) + QStringLiteral("Ver.txt"); }
    // The version request has reached the service n times.
    std::function<bool()> requested(std::size_t n = 1)
    {
        return [this, n] { return server.count(Endpoint::Version) >= n; };
    }

    DevServer server;
    StatusWindow window;
    WaitingFetch fetch{std::make_unique<platform::CurlFetch>(60s)};
};

TEST_F(WaitingFetchTest, GivesTheInnerFetchsReplyUnchanged)
{
    server.scriptNext(Endpoint::Version, Scripted::text("3\r\n"));
    EXPECT_EQ(fetch.openUrl(versionUrl()), QStringLiteral("3\r\n"));
    EXPECT_EQ(fetch.openUrl(QStringLiteral("http://127.0.0.1:9/Ver.txt")), QString()); // nothing listens there
    EXPECT_FALSE(FetchWait::active());
}

// The status set just before the request is painted, and a window uncovered
// meanwhile is painted again; the user's click and the timer's ticks wait.
TEST_F(WaitingFetchTest, WhileItWaitsTheWindowPaintsButNoClickOrTickRuns)
{
    // Another window covers the status line.
    QWidget cover(nullptr, Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint);
    cover.setAutoFillBackground(true);
    cover.setPalette(QPalette(QColor(0, 160, 0)));
    cover.setGeometry(QRect(window.status->mapToGlobal(QPoint(0, 0)), window.status->size()).adjusted(-4, -4, 4, 4));
    cover.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&cover));
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen::redPixels(screen::screenPixels(window.status)) == 0; }, 5000));

    platform::QtTimer timer;
    int ticks = 0;
    timer.setOnTick([&] { ++ticks; });
    timer.setEnabled(true);
    timer.setInterval(600);
    ASSERT_TRUE(QTest::qWaitFor([&] { return ticks == 1; }, 5000));

    struct {
        bool waiting = false;
        bool clicked = false;
        int ticks = -1;
        int clicks = -1;
        QImage shown, painted;
    } during;
    bool tickDue = false;
    // Once the request is at the service: uncover the status line and click.
    when(requested(), [&] {
        QTimer::singleShot(700, qApp, [&] { tickDue = true; }); // after the timer's next tick fell due
        cover.hide();
        during.clicked = screen::clickOnScreen(window.button);
        roundTrip(); // the click is in the program now
    });
    // Once the tick has fallen due and the status line shows on screen:
    // look, then let the answer go.
    when([&] { return tickDue && screen::redPixels(screen::screenPixels(window.status)) > 30; },
         [&] {
             during.waiting = FetchWait::active();
             during.ticks = ticks;
             during.clicks = window.clicks;
             during.shown = screen::screenPixels(window.status);
             during.painted = screen::paintedPixels(window.status);
             server.release();
         });

    server.scriptNext(Endpoint::Version, Scripted::held("1.0.1.120704"));
    window.status->setText(QStringLiteral("检查新版本，稍等！"));
    const QString reply = fetch.openUrl(versionUrl());

    EXPECT_EQ(reply, QStringLiteral("1.0.1.120704"));
    ASSERT_TRUE(during.waiting);
    ASSERT_TRUE(during.clicked) << "xdotool could not click";
    // Painted during the wait: the screen shows the new status where the cover was.
    EXPECT_GT(screen::redPixels(during.shown), 30);
    EXPECT_EQ(screen::differingPixels(during.shown, during.painted), 0);
    // Nothing of the program ran, not even once the reply was there.
    EXPECT_EQ(during.ticks, 1);
    EXPECT_EQ(during.clicks, 0);
    EXPECT_EQ(ticks, 1);
    EXPECT_EQ(window.clicks, 0);

    // The caller lets pending events run: the tick that fell due comes once.
    QCoreApplication::processEvents();
    EXPECT_EQ(ticks, 2);
    // The click was not lost.
    EXPECT_TRUE(QTest::qWaitFor([&] { return window.clicks == 1; }, 3000));
    // The timer goes on as before.
    EXPECT_TRUE(QTest::qWaitFor([&] { return ticks >= 3; }, 3000));
}

// The close request (held by the toolkit on X11), and input that reaches the
// program in another way (here a click that the test delivers itself), are
// handled once the fetch has returned.
TEST_F(WaitingFetchTest, CloseRequestAndClicksDuringTheWaitAreHandledAfterIt)
{
    int closesDuring = -1;
    int clicksDuring = -1;
    when(requested(), [&] {
        askToClose(&window);
        QTest::mouseClick(window.button, Qt::LeftButton);
        // The close request waits in the toolkit's queue; give it every chance to slip through.
        QTimer::singleShot(500, qApp, [&] {
            closesDuring = window.closeRequests;
            clicksDuring = window.clicks;
            server.release();
        });
    });

    server.scriptNext(Endpoint::Version, Scripted::held("1.0.1.120704"));
    EXPECT_EQ(fetch.openUrl(versionUrl()), QStringLiteral("1.0.1.120704"));
    EXPECT_EQ(closesDuring, 0);
    EXPECT_EQ(clicksDuring, 0);
    EXPECT_EQ(window.closeRequests, 0);
    EXPECT_EQ(window.clicks, 0);

    EXPECT_TRUE(QTest::qWaitFor([&] { return window.closeRequests == 1 && window.clicks == 1; }, 3000));
    EXPECT_TRUE(window.isVisible()); // the window refused the close
}

TEST_F(WaitingFetchTest, AnswersTheWindowManagersPingWhileItWaits)
{
    std::unique_ptr<WindowManagerPing> ping;
    bool answered = false;
    bool waiting = false;
    when(requested(), [&] {
        ping = std::make_unique<WindowManagerPing>(&window);
        when([&] { return ping->answered(); },
             [&] {
                 waiting = FetchWait::active();
                 answered = ping->answered();
                 server.release();
             });
    });

    server.scriptNext(Endpoint::Version, Scripted::held("1.0.1.120704"));
    EXPECT_EQ(fetch.openUrl(versionUrl()), QStringLiteral("1.0.1.120704"));
    ASSERT_TRUE(waiting);
    EXPECT_TRUE(answered);
}

// Callbacks held during a wait run after it, in order, unless their context is gone.
TEST_F(WaitingFetchTest, HeldCallbacksRunAfterTheWaitInOrder)
{
    QStringList ran;
    QObject kept;
    auto gone = std::make_unique<QObject>();
    platform::FetchWait::runWhenFree(&kept, [&] { ran << QStringLiteral("at once"); });
    EXPECT_EQ(ran, QStringList{"at once"});
    ran.clear();

    when(requested(), [&] {
        FetchWait::runWhenFree(&kept, [&] { ran << QStringLiteral("first"); });
        FetchWait::runWhenFree(gone.get(), [&] { ran << QStringLiteral("gone"); });
        FetchWait::runWhenFree(&kept, [&] { ran << QStringLiteral("second"); });
        gone.reset();
        server.release();
    });
    server.scriptNext(Endpoint::Version, Scripted::held("x"));
    fetch.openUrl(versionUrl());
    EXPECT_TRUE(ran.isEmpty());

    QCoreApplication::processEvents();
    EXPECT_EQ(ran, (QStringList{"first", "second"}));
}

// Input held during one wait is still held by a wait that follows at once,
// as the login request follows the version request.
TEST_F(WaitingFetchTest, InputHeldDuringOneWaitStaysHeldThroughTheNextOne)
{
    server.scriptNext(Endpoint::Version, Scripted::held("1.0.1.120704"));
    server.scriptNext(Endpoint::Version, Scripted::held("3"));
    when(requested(1), [&] {
        QTest::mouseClick(window.button, Qt::LeftButton);
        server.release();
    });
    int clicksDuringTheSecond = -1;
    when(requested(2), [&] {
        // Everything the first wait handed on has had its pass of the event loop.
        QTimer::singleShot(200, qApp, [&] {
            clicksDuringTheSecond = window.clicks;
            server.release();
        });
    });

    EXPECT_EQ(fetch.openUrl(versionUrl()), QStringLiteral("1.0.1.120704"));
    EXPECT_EQ(fetch.openUrl(versionUrl()), QStringLiteral("3"));
    EXPECT_EQ(clicksDuringTheSecond, 0);
    EXPECT_EQ(window.clicks, 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return window.clicks == 1; }, 3000)) << "the click was lost";
}

// Once the program has been told to end (the user confirmed the quit), no
// new request goes out; one under way is waited for without the wait
// turning round at full speed.
TEST_F(WaitingFetchTest, OnceTheProgramEndsNoRequestStartsAndTheWaitDoesNotSpin)
{
    // Each case runs inside the program's event loop, as a handler would.
    QString unsent = QStringLiteral("unset");
    QTimer::singleShot(0, qApp, [&] {
        QCoreApplication::exit(0);
        unsent = fetch.openUrl(versionUrl());
    });
    QCoreApplication::exec();
    EXPECT_EQ(unsent, QString());
    EXPECT_EQ(server.count(Endpoint::Version), 0u) << "a request went out after the program was told to end";

    server.scriptNext(Endpoint::Version, Scripted::held("1.0.1.120704"));
    std::thread releaser;
    QString reply = QStringLiteral("unset");
    double cpuMs = -1;
    QTimer::singleShot(0, qApp, [&] {
        when(requested(), [&] {
            QCoreApplication::exit(0);
            // The answer comes a second later: time enough to see a wait that turns.
            releaser = std::thread([&] {
                std::this_thread::sleep_for(1000ms);
                server.release();
            });
        });
        const double before = threadCpuMs();
        reply = fetch.openUrl(versionUrl());
        cpuMs = threadCpuMs() - before;
    });
    QCoreApplication::exec();
    if (releaser.joinable())
        releaser.join();
    EXPECT_EQ(reply, QStringLiteral("1.0.1.120704")); // the request under way ran to its end
    EXPECT_LT(cpuMs, 250.0) << "the wait turned at full speed";
}

} // namespace
