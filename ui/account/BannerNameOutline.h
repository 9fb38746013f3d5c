#pragma once

#include <span>

namespace torvane::ui::account {

// One step along a letter's outline, in pixels from the name's baseline
// origin (y grows downwards): a move or a line to (x1, y1), or a cubic curve
// with the control points (x1, y1) and (x2, y2) that ends at (x3, y3).
struct OutlineStep {
    enum class Op : unsigned char { MoveTo, LineTo, CubicTo };
    Op op;
    float x1, y1, x2 = 0, y2 = 0, x3 = 0, y3 = 0;
};

// The product name as the banner shows it: "Torvane" in DejaVu Sans Bold at
// 26 pixels, unhinted (made by scripts/outline-banner-name).
extern const std::span<const OutlineStep> BannerNameOutline;

} // namespace torvane::ui::account
