#include "widgets/Accessibility.h"

#include "widgets/HyperLinkLabel.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QLabel>
#include <QWidget>

namespace torvane::widgets::accessibility {

namespace {

// A HyperLinkLabel: a link named by its caption that a press activates.
class LinkInterface final : public QAccessibleWidget {
public:
    explicit LinkInterface(HyperLinkLabel* link) : QAccessibleWidget(link, QAccessible::Link) {}

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty())
            return static_cast<const HyperLinkLabel*>(widget())->text();
        return QAccessibleWidget::text(t);
    }

    QStringList actionNames() const override { return QStringList{pressAction()} + QAccessibleWidget::actionNames(); }

    void doAction(const QString& actionName) override
    {
        if (actionName == pressAction() && widget()->isEnabled())
            static_cast<HyperLinkLabel*>(widget())->activate();
        else
            QAccessibleWidget::doAction(actionName);
    }
};

QAccessibleInterface* makeInterface(const QString& className, QObject* object)
{
    if (!object || !object->isWidgetType() || className != QLatin1String(object->metaObject()->className()))
        return nullptr;
    auto* widget = static_cast<QWidget*>(object);
    if (auto* link = qobject_cast<HyperLinkLabel*>(widget))
        return new LinkInterface(link);
    // A dialog or a main window has its own role already.
    if (widget->isWindow() && object->metaObject()->superClass() == &QWidget::staticMetaObject)
        return new QAccessibleWidget(widget, QAccessible::Window);
    return nullptr;
}

} // namespace

void InstallInterfaces()
{
    static const bool installed = [] {
        QAccessible::installFactory(&makeInterface);
        return true;
    }();
    Q_UNUSED(installed);
}

QString CaptionName(const QString& caption)
{
    QString name = caption;
    name.remove(u' ').remove(u'\u3000');
    while (name.endsWith(u'：') || name.endsWith(u':'))
        name.chop(1);
    return name;
}

void LabelBy(QLabel* caption, QWidget* box)
{
    caption->setBuddy(box);
    box->setAccessibleName(CaptionName(caption->text()));
}

} // namespace torvane::widgets::accessibility
