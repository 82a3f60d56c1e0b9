#include "widgets/geometry/sheet_header.h"

namespace vantrel {

SheetType sheetTypeFromText(const QString& text) {
    if (text == u"bottomSheet") return SheetType::bottomSheet;
    if (text == u"sideSheet") return SheetType::sideSheet;
    return SheetType::page;
}

SheetHeaderLayout sheetHeaderLayout(SheetType type, bool nestedPop, bool firstNestedRoute, int actionCount) {
    if (type == SheetType::page) return {SheetExtraButton::none, false, true};
    // Deeper pages of a nested navigator go back a level; the first closes the sheet.
    const bool back = nestedPop && !firstNestedRoute;
    const SheetExtraButton extra = back ? SheetExtraButton::back : SheetExtraButton::close;
    // A lone close button ends the row; with actions, or as back, it leads.
    const bool leading = back || actionCount > 0;
    return {extra, leading, false};
}

}  // namespace vantrel
