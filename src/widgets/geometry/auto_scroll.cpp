/*
 * Clamps a proposed scroll step to the offset limits and drops steps too small to matter, keeping
 * no state between calls.
 */
#include "widgets/geometry/auto_scroll.h"

#include <algorithm>
#include <cmath>

namespace vantrel {

std::optional<double> edgeScrollOffset(double viewportTop, double viewportBottom, double dragTop, double dragBottom,
                                       double offset, double minOffset, double maxOffset) {
    constexpr double kMaxStep = 20;
    std::optional<double> target;
    if (dragTop < viewportTop && offset > minOffset)
        target = std::max(minOffset, offset - std::min(viewportTop - dragTop, kMaxStep));
    else if (dragBottom > viewportBottom && offset < maxOffset)
        target = std::min(maxOffset, offset + std::min(dragBottom - viewportBottom, kMaxStep));
    // The limits can shorten a step: offset 0.4 with minimum 0 leaves 0.4, so nothing is returned.
    if (!target || std::abs(*target - offset) < 1) return std::nullopt;
    return target;
}

}  // namespace vantrel
