#pragma once

#include "platform/Dialogs.h"

class QWidget;

namespace torvane::widgets {

// Message boxes as QMessageBox, modal over parent (or the active window).
class QtDialogs final : public platform::Dialogs {
public:
    explicit QtDialogs(QWidget* parent = nullptr) : m_parent(parent) {}
    Answer show(const Message& message) override;

private:
    QWidget* m_parent;
};

} // namespace torvane::widgets
