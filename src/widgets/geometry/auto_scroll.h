#pragma once

#include <optional>

namespace vantrel {

// One step of the edge auto-scroller: when the dragged rectangle reaches
// past the top or bottom of the viewport (all in one coordinate system), the
// new scroll offset, moved by the overlap but at most 20; nothing when no
// step of a pixel or more is due.
std::optional<double> edgeScrollOffset(double viewportTop, double viewportBottom, double dragTop, double dragBottom,
                                       double offset, double minOffset, double maxOffset);

// The time one step takes: 1000 / 40 ms.
inline constexpr int kAutoScrollStepMs = 25;

}  // namespace vantrel
