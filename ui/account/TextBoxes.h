#pragma once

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

} // namespace torvane::ui::account
