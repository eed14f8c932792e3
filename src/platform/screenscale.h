#pragma once
#include <QSize>

namespace vc {

// Every screen is laid out for a 1024×768 display: its panel at most 1024
// wide and 748 high (what a maximised window kept below its title bar there).
inline constexpr int kDesignWidth = 1024;
inline constexpr int kDesignPanelHeight = 748;
// Room left for the window's title bar above the panel.
inline constexpr int kTitleBarAllowance = 28;
// The layout scale stays within these, whatever the display reports.
inline constexpr double kSmallestScale = 0.5;
inline constexpr double kLargestScale = 4.0;

// How the program's screens take the display.
struct ScreenFit {
    // The one layout scale of the whole program (twips.h): the design fitted
    // to the area a maximised window gets (task bar excluded), as large as
    // fits whole; about 1.4 on 1920×1080, just under 1 on 1024×768 and on
    // 1366×768 with a task bar. The program applies it to its own layout, so
    // any factor draws cleanly.
    double scale = 1.0;
};

// `available`: what a maximised window gets on the display.
ScreenFit fitScreen(QSize available);

} // namespace vc
