#pragma once

#include <QPainterPath>
#include <QWidget>

namespace torvane::ui::account {

// The picture across the top of the login window: a magnifier over a few
// result lines and the product name, on a blue band. It is drawn as it is
// painted, at the screen's own resolution; the name is drawn from its
// letters' outlines, so no font is loaded for it.
class Banner final : public QWidget {
public:
    static constexpr int Width = 327;
    static constexpr int Height = 56;

    explicit Banner(QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPainterPath m_name; // made at the first paint
};

} // namespace torvane::ui::account
