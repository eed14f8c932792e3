#include "screenscale.h"

#include <algorithm>
#include <cmath>

namespace vc {

ScreenFit fitScreen(QSize available)
{
    ScreenFit fit;
    if (available.width() <= 0 || available.height() <= kTitleBarAllowance)
        return fit;
    const double byWidth = double(available.width()) / kDesignWidth;
    const double byHeight = double(available.height() - kTitleBarAllowance) / kDesignPanelHeight;
    // Rounded down to a step of 1/64, so the panel still fits whole.
    const double factor = std::floor(std::min(byWidth, byHeight) * 64.0) / 64.0;
    fit.scale = std::clamp(factor, kSmallestScale, kLargestScale);
    return fit;
}

} // namespace vc
