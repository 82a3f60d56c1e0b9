#include <gtest/gtest.h>

#include "views/proxies/proxies_list_geometry.h"

using namespace vantrel;

namespace {

constexpr double kHeader = 60;  // header height
constexpr double kItem = 100;   // card row height

// Three groups of 5, 0 and 3 proxies, the first unfolded, two columns:
// header 0 at 0, rows at 68 and 176 and 284, header 1 at 392, header 2 at 460.
ProxiesListLayout sample() { return layoutProxiesList({5, 0, 3}, {true, false, false}, 2, kHeader, kItem); }

}  // namespace

TEST(ProxiesListGeometry, ItemsHaveFixedExtentsAndHeadersTheirSums) {
    const ProxiesListLayout layout = sample();
    EXPECT_EQ(layout.headerOffsets, (std::vector<double>{0, 392, 460}));
    ASSERT_EQ(layout.items.size(), 2u + 6u + 2u + 2u);
    const ProxiesListItem& lastRow = layout.items[6];
    EXPECT_EQ(lastRow.kind, ProxiesListItemKind::row);
    EXPECT_EQ(lastRow.firstProxy, 4);
    EXPECT_EQ(lastRow.proxyCount, 1);  // the short last row
    EXPECT_EQ(lastRow.offset, 284);
    EXPECT_EQ(layout.extent, 528);
    // The item under a position, by search.
    EXPECT_EQ(layout.itemAt(0), 0);
    EXPECT_EQ(layout.itemAt(59.9), 0);
    EXPECT_EQ(layout.itemAt(60), 1);
    EXPECT_EQ(layout.itemAt(400), 8);
    EXPECT_EQ(layout.itemAt(10000), int(layout.items.size()));

    const ProxiesListLayout folded = layoutProxiesList({5, 0, 3}, {}, 2, kHeader, kItem);
    EXPECT_EQ(folded.headerOffsets, (std::vector<double>{0, 68, 136}));
    EXPECT_EQ(layoutProxiesList({}, {}, 2, kHeader, kItem).extent, 0);
}

TEST(ProxiesListGeometry, PinnedHeaderIsFoundByIntervalAndPushedUpByTheNext) {
    const std::vector<double> offsets = sample().headerOffsets;
    // The next header (392) touches the pinned box (60 + 8 high below the
    // padding) at 392 - 68 = 324; from there each pixel pushes it up by one.
    struct Case {
        double pixels;
        int index;
        double offset;
    } cases[] = {
        {0, 0, 0},       {100, 0, 0},        {324, 0, 0},  {334, 0, 10}, {391, 0, 67},
        {392, 1, 0},     {400, 1, 8},        {459, 1, 67}, {460, 2, 0},  {5000, 2, 0},  // last: never pushed
    };
    for (const Case& c : cases) {
        const ProxiesListHeaderSelectorState s = pinnedHeader(offsets, c.pixels, kHeader);
        EXPECT_EQ(s.currentIndex, c.index) << c.pixels;
        EXPECT_DOUBLE_EQ(s.offset, c.offset) << c.pixels;
    }
    EXPECT_EQ(pinnedHeader(offsets, -5, kHeader).currentIndex, -1);
    EXPECT_EQ(pinnedHeader({}, 0, kHeader).currentIndex, -1);
}

TEST(ProxiesListGeometry, FoldFirstBringsTheHeaderIntoView) {
    // Viewport 500 high at scroll position 1000, list scrolls up to 3000.
    const double pixels = 1000, viewport = 500, max = 3000;
    struct Case {
        const char* what;
        double start;
        std::optional<double> target;
    } cases[] = {
        {"inside", 1100, std::nullopt},
        {"touching both edges", 1000, std::nullopt},
        {"above", 900, 900},
        {"just above", 940, 940},                              // its end at the top edge
        {"below", 1600, 1600 + kHeader - viewport + 24},
        {"half below the bottom", 1470, 1470 + kHeader - viewport + 24},
        {"cut at the top (pinned)", 980, 980},
    };
    for (const Case& c : cases) EXPECT_EQ(foldJumpTarget(c.start, kHeader, pixels, viewport, max), c.target) << c.what;
    // Limited to the scroll range.
    EXPECT_EQ(foldJumpTarget(3600, kHeader, pixels, viewport, max), max);
    EXPECT_EQ(foldJumpTarget(0, kHeader, 300, viewport, 0), 0);
}

TEST(ProxiesListGeometry, LocatePutsTheSelectedRowBelowThePinnedBox) {
    // Selected row 2 of a group whose header is at 392: 392 + 8 + (2 × 100 + 8).
    EXPECT_EQ(listLocateTarget(392, 2 * kItem + 8, 5000), 608);
    EXPECT_EQ(listLocateTarget(392, -8, 5000), 392);  // first row: the header itself
    EXPECT_EQ(listLocateTarget(392, 208, 500), 500);
}
