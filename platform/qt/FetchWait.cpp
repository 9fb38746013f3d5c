#include "platform/qt/FetchWait.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEvent>
#include <QPointer>

#include <deque>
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
        held.push_back({receiver, std::unique_ptr<QEvent>(event->clone())});
        event->ignore(); // not handled now; a close is not granted now
        return true;
    }

    void postHeld()
    {
        for (auto& [receiver, event] : std::exchange(held, {}))
            if (receiver)
                QCoreApplication::postEvent(receiver, event.release());
    }

    struct Held {
        QPointer<QObject> receiver;
        std::unique_ptr<QEvent> event;
    };
    std::deque<Held> held;
};

struct Deferred {
    QPointer<QObject> context;
    std::function<void()> action;
};

struct State {
    int depth = 0;
    std::unique_ptr<InputHold> inputHold;
    std::deque<Deferred> deferred;
    bool flushPosted = false;
};

State& state()
{
    static State s;
    return s;
}

// Runs the deferred callbacks, one at a time; a callback may itself fetch, and
// what that wait defers queues up behind the rest.
void runDeferred()
{
    State& s = state();
    s.flushPosted = false;
    while (s.depth == 0 && !s.deferred.empty()) {
        Deferred next = std::move(s.deferred.front());
        s.deferred.pop_front();
        if (next.context)
            next.action();
    }
}

void postRunDeferred()
{
    State& s = state();
    if (s.flushPosted || s.deferred.empty())
        return;
    s.flushPosted = QMetaObject::invokeMethod(QCoreApplication::instance(), &runDeferred, Qt::QueuedConnection);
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
    if (const std::unique_ptr<InputHold> hold = std::move(s.inputHold))
        hold->postHeld();
    postRunDeferred();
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
    if (s.depth == 0 && s.deferred.empty()) {
        action();
        return;
    }
    s.deferred.push_back({context, std::move(action)});
    if (s.depth == 0)
        postRunDeferred();
}

} // namespace torvane::platform
