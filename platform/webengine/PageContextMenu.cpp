/*
 * Builds the popup menu for a place on the page and sends the chosen item back to the page view.
 * The view's history properties and the engine's edit flags are gathered into facts, PageMenuItems
 * turns those into an ordered list, and each entry with an action becomes a QAction that calls the
 * view's act() when triggered.
 */
#include "platform/webengine/PageContextMenu.h"

#include "platform/webengine/PageMenuItems.h"

#include <QMenu>
#include <QMetaObject>
#include <QPointer>
#include <QQuickItem>
#include <QVariant>
#include <QWebEngineContextMenuRequest>
#include <QWebEnginePage>
#include <QWidget>

namespace torvane::platform {

namespace {

QWebEnginePage::WebAction webAction(PageAction action)
{
    switch (action) {
    case PageAction::Back:
        return QWebEnginePage::Back;
    case PageAction::Forward:
        return QWebEnginePage::Forward;
    case PageAction::Reload:
        return QWebEnginePage::Reload;
    case PageAction::Undo:
        return QWebEnginePage::Undo;
    case PageAction::Redo:
        return QWebEnginePage::Redo;
    case PageAction::Cut:
        return QWebEnginePage::Cut;
    case PageAction::Copy:
        return QWebEnginePage::Copy;
    case PageAction::Paste:
        return QWebEnginePage::Paste;
    case PageAction::SelectAll:
        return QWebEnginePage::SelectAll;
    }
    // The switch has no default label, so a compiler can warn when a new PageAction lacks a case;
    // a value outside the enumeration ends here.
    return QWebEnginePage::NoWebAction;
}

} // namespace

void ShowPageContextMenu(QWidget* container, QQuickItem* page, QPoint position, bool editable, int editFlags)
{
    if (!container || !page)
        return;
    using Request = QWebEngineContextMenuRequest;
    PageMenuFacts facts;
    facts.editable = editable;
    facts.canGoBack = page->property("canGoBack").toBool();
    facts.canGoForward = page->property("canGoForward").toBool();
    facts.canUndo = editFlags & Request::CanUndo;
    facts.canRedo = editFlags & Request::CanRedo;
    facts.canCut = editFlags & Request::CanCut;
    facts.canCopy = editFlags & Request::CanCopy;
    facts.canPaste = editFlags & Request::CanPaste;
    facts.canSelectAll = editFlags & Request::CanSelectAll;

    auto* menu = new QMenu(container);
    // popup() returns while the menu is still open, so the menu lives on the heap and deletes
    // itself on closing. Otherwise each request would leave one more menu under container.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    for (const PageMenuItem& item : PageMenuItems(facts)) {
        if (!item.action) {
            menu->addSeparator();
            continue;
        }
        QAction* shown = menu->addAction(item.text);
        shown->setEnabled(item.enabled);
        // With page as the context object, the connection ends when the view is destroyed while
        // the menu is open.
        QObject::connect(shown, &QAction::triggered, page, [page = QPointer(page), action = webAction(*item.action)] {
            if (page)
                QMetaObject::invokeMethod(page, "act", Q_ARG(QVariant, int(action)));
        });
    }
    menu->popup(container->mapToGlobal(position));
}

} // namespace torvane::platform
