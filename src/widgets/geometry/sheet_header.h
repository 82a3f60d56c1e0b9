#pragma once

#include <QString>

namespace vantrel {

// How sheet content is shown.
enum class SheetType { page, bottomSheet, sideSheet };

SheetType sheetTypeFromText(const QString& text);  // unknown texts give `page`

// The button a sheet's header adds beside its actions.
enum class SheetExtraButton { none, close, back };

struct SheetHeaderLayout {
    SheetExtraButton extra = SheetExtraButton::none;
    // The extra button comes first; otherwise it ends the action row.
    bool extraLeading = false;
    // A page's own back button, shown when its navigator can go back.
    bool automaticLeading = false;
    bool operator==(const SheetHeaderLayout&) const = default;
};

// `nestedPop`: the content lives in a navigator of its own inside the sheet;
// `firstNestedRoute`: it is that navigator's first page.
SheetHeaderLayout sheetHeaderLayout(SheetType type, bool nestedPop, bool firstNestedRoute, int actionCount);

// A bottom sheet's floating header turns translucent once its content has
// scrolled past this.
inline constexpr double kFloatingHeaderScrollThreshold = 6;
inline bool floatingHeaderScrolled(double offset) { return offset > kFloatingHeaderScrollThreshold; }

}  // namespace vantrel
