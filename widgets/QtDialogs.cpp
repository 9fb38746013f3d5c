/*
 * Shows a message as a modal QMessageBox and turns the button that closed it into an Answer. The
 * call blocks in exec(), which keeps handling events, so other program code can run before it
 * returns.
 */
#include "widgets/QtDialogs.h"

#include "platform/ApplicationTitle.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>

namespace torvane::widgets {

platform::Dialogs::Answer QtDialogs::show(const Message& message)
{
    QMessageBox box(m_parent ? m_parent : QApplication::activeWindow());
    box.setWindowTitle(message.title.isEmpty() ? platform::ApplicationTitle : message.title);
    // Set before the text, so that markup in a message appears literally.
    box.setTextFormat(Qt::PlainText);
    box.setText(message.text);
    switch (message.icon) {
    case Icon::None:
        box.setIcon(QMessageBox::NoIcon);
        break;
    case Icon::Information:
        box.setIcon(QMessageBox::Information);
        break;
    case Icon::Warning:
        box.setIcon(QMessageBox::Warning);
        break;
    case Icon::Critical:
        box.setIcon(QMessageBox::Critical);
        break;
    }
    if (message.buttons == Buttons::YesNo) {
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        // Escape or closing the box counts as No, so Yes takes an explicit choice.
        box.setEscapeButton(QMessageBox::No);
        box.button(QMessageBox::Yes)->setText(QStringLiteral("是(&Y)"));
        box.button(QMessageBox::No)->setText(QStringLiteral("否(&N)"));
        return box.exec() == QMessageBox::Yes ? Answer::Yes : Answer::No;
    }
    box.setStandardButtons(QMessageBox::Ok);
    // The button exists only once setStandardButtons has created it.
    box.button(QMessageBox::Ok)->setText(QStringLiteral("确定"));
    box.exec();
    return Answer::Ok;
}

} // namespace torvane::widgets
