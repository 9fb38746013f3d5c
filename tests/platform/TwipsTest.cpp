#include "platform/Twips.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace torvane;

TEST(WorkWindowPlacement, CentresTheDesignedSizeOnTheScreen)
{
    struct Case {
        int widthPx, heightPx;
        double dpi;
        int left, top;
    };
    const Case cases[] = {
        {1024, 768, 96, 1305, 1260}, {1280, 1024, 96, 3225, 3180}, {1920, 1080, 96, 8025, 3600},
        {800, 600, 96, -375, 0},     {1280, 960, 120, 1305, 1260}, // 120 DPI: 12 twips a pixel
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.widthPx) + "x" + std::to_string(c.heightPx) + " at " + std::to_string(c.dpi));
        namespace twips = platform::twips;
        const QSize screen(twips::FromPixels(c.widthPx, c.dpi), twips::FromPixels(c.heightPx, c.dpi));
        EXPECT_EQ(twips::CentredOrigin(screen, QSize(12750, 9000)), QPoint(c.left, c.top));
    }
}

} // namespace
