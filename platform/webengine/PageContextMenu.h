#pragma once

#include <QPoint>

class QQuickItem;
class QWidget;

namespace torvane::platform {

// Shows the page's context menu (what it offers: PageMenuItems.h) at position
// within container, for the place the engine describes: whether the user can
// edit it, and what can be done there (QWebEngineContextMenuRequest's edit
// flags). A chosen item is done through the page view's act(). The menu pops
// up and this returns at once: no event loop of its own inside the page's
// report.
void ShowPageContextMenu(QWidget* container, QQuickItem* page, QPoint position, bool editable, int editFlags);

} // namespace torvane::platform
