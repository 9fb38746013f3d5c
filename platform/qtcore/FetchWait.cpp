#include "platform/qtcore/FetchWait.h"

#include "platform/Log.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEvent>
#include <QPointer>

#include <deque>
#include <exception>
#include <memory>
#include <utility>

namespace torvane::platform {
namespace {

bool isUserInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::NonClientAreaMouseButtonRelease:
    case QEvent::NonClientAreaMouseButtonDblClick:
    case QEvent::NonClientAreaMouseMove:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::InputMethod:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease:
    case QEvent::Close:
        return true;
    default:
        return false;
    }
}

bool isDragAndDrop(QEvent::Type type)
{
    return type == QEvent::DragEnter || type == QEvent::DragMove || type == QEvent::Drop;
}

struct HeldInput {
    QPointer<QObject> receiver;
    std::unique_ptr<QEvent> event;
};

struct Deferred {
    QPointer<QObject> context;
    std::function<void()> action;
};

class InputHold;

struct State {
    int depth = 0;
    std::unique_ptr<InputHold> inputHold;
    // Input held during waits, delivered in order once no wait runs. It stays
    // here until then: a wait that starts before it has been delivered (the
    // login request right after the version request) holds it as well.
    std::deque<HeldInput> heldInput;
    std::deque<Deferred> deferred;
    bool flushPosted = false;
};

State& state()
{
    static State s;
    return s;
}

// The toolkit itself keeps back the window system's input while a wait runs
// its event loop with ExcludeUserInputEvents (on X11 and Windows the close
// request too). This filter catches what still comes through.
class InputHold final : public QObject {
public:
    bool eventFilter(QObject* receiver, QEvent* event) override
    {
        if (!event->spontaneous())
            return false;
        if (isDragAndDrop(event->type())) {
            event->ignore(); // the drop is refused, as over a busy window
            return true;
        }
        if (!isUserInput(event->type()))
            return false;
        state().heldInput.push_back({receiver, std::unique_ptr<QEvent>(event->clone())});
        event->ignore(); // not handled now; a close is not granted now
        return true;
    }
};

void runGuarded(const std::function<void()>& action)
{
    try {
        action();
    } catch (const std::exception& e) {
        qCWarning(log::fetch) << "a step held during a fetch's wait failed:" << e.what();
    } catch (...) {
        qCWarning(log::fetch) << "a step held during a fetch's wait failed";
    }
}

// Delivers the held input, then runs the deferred callbacks, one at a time,
// as long as no wait runs; a handler may itself fetch, and what that wait
// holds queues up behind the rest.
void flushHeld()
{
    State& s = state();
    s.flushPosted = false;
    while (s.depth == 0 && !s.heldInput.empty()) {
        HeldInput next = std::move(s.heldInput.front());
        s.heldInput.pop_front();
        if (next.receiver)
            QCoreApplication::sendEvent(next.receiver, next.event.get());
    }
    while (s.depth == 0 && s.heldInput.empty() && !s.deferred.empty()) {
        Deferred next = std::move(s.deferred.front());
        s.deferred.pop_front();
        if (next.context)
            runGuarded(next.action);
    }
}

void postFlush()
{
    State& s = state();
    if (s.flushPosted || (s.deferred.empty() && s.heldInput.empty()))
        return;
    s.flushPosted = QMetaObject::invokeMethod(QCoreApplication::instance(), &flushHeld, Qt::QueuedConnection);
}

} // namespace

FetchWait::FetchWait()
{
    State& s = state();
    if (s.depth++ == 0 && QCoreApplication::instance()) {
        s.inputHold = std::make_unique<InputHold>();
        QCoreApplication::instance()->installEventFilter(s.inputHold.get());
    }
}

FetchWait::~FetchWait()
{
    State& s = state();
    if (--s.depth > 0)
        return;
    // What the user did during the wait comes first, then the held callbacks.
    s.inputHold.reset();
    postFlush();
    // The input the toolkit kept back is taken up at the next pass of the
    // event loop, even if the window system sends nothing new.
    if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance())
        dispatcher->wakeUp();
}

bool FetchWait::active()
{
    return state().depth > 0;
}

void FetchWait::runWhenFree(QObject* context, std::function<void()> action)
{
    State& s = state();
    if (s.depth == 0 && s.deferred.empty() && s.heldInput.empty()) {
        action();
        return;
    }
    s.deferred.push_back({context, std::move(action)});
    if (s.depth == 0)
        postFlush();
}

} // namespace torvane::platform
