/*
 * Makes the sheet header and popup geometry functions callable from QML through stateless
 * singletons. Each method passes its arguments to a free function or curve and returns the result;
 * the header layout is turned into a map, with its enum as text, so QML needs no knowledge of the
 * C++ types.
 */
#include "widgets/items/layout_singletons.h"

#include "widgets/geometry/curves.h"
#include "widgets/geometry/popup.h"
#include "widgets/geometry/sheet_header.h"

namespace vantrel {

namespace {

QString extraText(SheetExtraButton extra) {
    switch (extra) {
    case SheetExtraButton::close:
        return QStringLiteral("close");
    case SheetExtraButton::back:
        return QStringLiteral("back");
    case SheetExtraButton::none:
        break;
    }
    // `none` breaks out to here, as would a value outside the enum, so the map holds one of three
    // strings.
    return QStringLiteral("none");
}

}  // namespace

QVariantMap SheetLayout::header(const QString& type, bool nestedPop, bool firstNestedRoute, int actionCount) const {
    const SheetHeaderLayout layout = sheetHeaderLayout(sheetTypeFromText(type), nestedPop, firstNestedRoute, actionCount);
    return {{QStringLiteral("extra"), extraText(layout.extra)},
            {QStringLiteral("extraLeading"), layout.extraLeading},
            {QStringLiteral("automaticLeading"), layout.automaticLeading}};
}

// The qualified name picks the free function; unqualified, the method would call itself.
bool SheetLayout::floatingHeaderScrolled(qreal offset) const { return vantrel::floatingHeaderScrolled(offset); }

QPointF PopupLayout::contentOrigin(QPointF anchor, QSizeF content, QSizeF available) const {
    return popupContentOrigin(anchor, content, available);
}

qreal PopupLayout::transition(qreal t) const { return curves::easeOutBack.transform(t); }

}  // namespace vantrel
