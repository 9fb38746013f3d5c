#pragma once

#include "platform/widgets/Layout.h"

#include <QLineEdit>

namespace torvane::ui::account {

// Keeps the input method (and so the IME's candidate window) away from box:
// account names, passwords and codes are typed in plain ASCII.
inline void SwitchInputMethodOff(QLineEdit* box)
{
    box->setInputMethodHints(box->inputMethodHints() | Qt::ImhSensitiveData | Qt::ImhNoPredictiveText
                             | Qt::ImhLatinOnly);
    // After any echo-mode change: QLineEdit turns the input method back on there.
    box->setAttribute(Qt::WA_InputMethodEnabled, false);
}

// A text box named name at Left, Top, Width, Height (twips) within parent.
inline QLineEdit* AddBox(QWidget* parent, const QString& name, int left, int top, int width, int height)
{
    auto* box = new QLineEdit(parent);
    box->setObjectName(name);
    platform::layout::place(box, left, top, width, height);
    return box;
}

} // namespace torvane::ui::account
