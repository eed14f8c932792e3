// How the program's screens take the school's usual displays.
#include "platform/screenscale.h"
#include "platform/twips.h"

#include <gtest/gtest.h>

using namespace vc;

namespace {

TEST(ScreenScale, TheDesignFillsTheAvailableAreaAndFitsWhole)
{
    struct Case {
        QSize available;  // what a maximised window gets, task bar excluded
        double low, high;
    };
    const Case cases[] = {
        {{1024, 768}, 0.95, 0.99},   // the design display itself: a little under 1, for the title bar
        {{1366, 728}, 0.9, 0.95},    // 1366×768 with a 40-pixel task bar
        {{1920, 1080}, 1.35, 1.45},  // about 1.4
        {{1920, 1040}, 1.3, 1.4},
        {{2560, 1440}, 1.8, 1.9},
        {{1280, 1024}, 1.2, 1.25},   // 5:4: the width decides
        {{800, 600}, 0.7, 0.78},
    };
    // The largest panels of the program, in design pixels.
    const QSize panels[] = {{1024, 748}, {1024, 720}, {720, 560}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.available.width() << "x" << c.available.height());
        const double scale = fitScreen(c.available).scale;
        EXPECT_GE(scale, c.low);
        EXPECT_LE(scale, c.high);
        // Always a maximised window: the available area below its title bar.
        const QSize area(c.available.width(), c.available.height() - kTitleBarAllowance);
        for (const QSize& p : panels) {
            EXPECT_LE(p.width() * scale, area.width());
            EXPECT_LE(p.height() * scale, area.height());
        }
        // And filling it: one of the two sides is nearly taken up.
        const bool fillsWidth = kDesignWidth * scale >= area.width() - 20;
        const bool fillsHeight = kDesignPanelHeight * scale >= area.height() - 20;
        EXPECT_TRUE(fillsWidth || fillsHeight);
    }
}

TEST(ScreenScale, NonsenseSizesStayWithinBounds)
{
    EXPECT_EQ(fitScreen(QSize()).scale, 1.0);
    EXPECT_EQ(fitScreen(QSize(100, 20)).scale, 1.0);
    EXPECT_EQ(fitScreen(QSize(100, 100)).scale, kSmallestScale);    // never below half
    EXPECT_EQ(fitScreen(QSize(20000, 20000)).scale, kLargestScale);  // never above four times
}

// Design lengths become screen pixels at the layout scale; boxes that touch
// in the design still touch, and twips follow the same scale.
TEST(ScreenScale, DesignUnitsFollowTheLayoutScale)
{
    struct Restore {
        ~Restore() { setLayoutScale(1.0); }
    } restore;
    EXPECT_EQ(twipsToPixels(15360), 1024);
    EXPECT_EQ(px(748), 748);
    for (const double scale : {0.921875, 0.984375, 1.40625, 1.875}) {
        SCOPED_TRACE(scale);
        setLayoutScale(scale);
        EXPECT_EQ(px(1024), static_cast<int>(std::lround(1024 * scale)));
        EXPECT_EQ(twipsToPixels(15360), px(1024));
        EXPECT_NEAR(pixelsToTwips(twipsToPixels(14592)), 14592, 15.0);
        // Three neighbours across the design width: no gap, no overlap, the same right edge.
        const QRect a = pxRect(0, 10, 341, 30), b = pxRect(341, 10, 341, 30), c = pxRect(682, 10, 342, 30);
        EXPECT_EQ(a.right() + 1, b.left());
        EXPECT_EQ(b.right() + 1, c.left());
        EXPECT_EQ(c.right() + 1, px(1024));
        EXPECT_EQ(a.height(), px(40) - px(10));
        EXPECT_NEAR(toDesignPixels(px(500)), 500, 1);
        EXPECT_EQ(pxStyle(QStringLiteral("border: 2px solid #c00000; padding: 4px 16px; width: 50%;")),
                  QStringLiteral("border: %1px solid #c00000; padding: %2px %3px; width: 50%;").arg(px(2)).arg(px(4)).arg(px(16)));
    }
    setLayoutScale(0);
    EXPECT_EQ(layoutScale(), 1.0);  // a nonsense scale leaves the design as drawn
}

} // namespace
