#pragma once

#include <QObject>
#include <QPointer>

#include <functional>

class QWidget;

namespace torvane::ui::work {

// Tells when a window goes out of sight (hidden, as in the notification
// area, or minimised) and when it comes back into it (shown, not minimised).
// Reports changes only, as they happen; nothing at the start.
class WindowSight final : public QObject {
public:
    WindowSight(QWidget* window, std::function<void(bool inSight)> changed);
    ~WindowSight() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool inSight() const;

    QPointer<QWidget> m_window;
    std::function<void(bool)> m_changed;
    bool m_inSight;
};

} // namespace torvane::ui::work
