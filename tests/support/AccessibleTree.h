#pragma once

// What a screen reader is told about a window: its accessible nodes as the
// toolkit's accessibility interface gives them to the desktop's bridge.
#include <QAccessible>
#include <QRect>
#include <QString>
#include <QStringList>

#include <functional>

namespace torvane::testing {

// The role's name as the toolkit spells it ("EditableText", "PushButton", ...).
inline QString roleName(QAccessible::Role role)
{
    static const QMetaEnum roles = QMetaEnum::fromType<QAccessible::Role>();
    const char* name = roles.valueToKey(role);
    return name ? QString::fromLatin1(name) : QString::number(role);
}

// Calls visit for node and every node under it that is not invisible, with
// its depth (0 for node).
inline void forEachShownNode(QAccessibleInterface* node, const std::function<void(QAccessibleInterface*, int)>& visit,
                             int depth = 0)
{
    if (!node || !node->isValid() || node->state().invisible)
        return;
    visit(node, depth);
    for (int i = 0; i < node->childCount(); ++i)
        forEachShownNode(node->child(i), visit, depth + 1);
}

// One line per shown node: role, name, value or text, description, screen
// rectangle, and whether it takes the focus; indented by depth.
inline QStringList describeTree(QAccessibleInterface* root)
{
    QStringList lines;
    forEachShownNode(root, [&](QAccessibleInterface* node, int depth) {
        QString line = QString(depth * 2, u' ') + roleName(node->role());
        const QString name = node->text(QAccessible::Name);
        if (!name.isEmpty())
            line += QStringLiteral(" \"%1\"").arg(name);
        QString value = node->text(QAccessible::Value);
        if (const auto* text = node->textInterface(); value.isEmpty() && text && !node->state().passwordEdit)
            value = text->text(0, text->characterCount());
        if (!value.isEmpty() && value != name)
            line += QStringLiteral(" = \"%1\"").arg(value.left(60).replace(u'\n', u' '));
        const QString description = node->text(QAccessible::Description);
        if (!description.isEmpty())
            line += QStringLiteral(" (%1)").arg(description);
        if (node->state().passwordEdit)
            line += QStringLiteral(" [password]");
        if (node->state().focusable)
            line += QStringLiteral(" [focusable]");
        if (node->state().checkable)
            line += node->state().checked ? QStringLiteral(" [checked]") : QStringLiteral(" [unchecked]");
        if (node->state().disabled)
            line += QStringLiteral(" [disabled]");
        const QRect r = node->rect();
        line += QStringLiteral(" @%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
        lines << line;
    });
    return lines;
}

} // namespace torvane::testing
