import QtQuick
import Qt5Compat.GraphicalEffects
import Vantrel.Widgets

// A sheet's floating header showing the content that scrolled under it,
// blurred and cut to the header's rounded top. Sheets make it by URL once
// their content first scrolls, so the effects module stays out of every
// page that declares a sheet.
BackdropBlur {
    id: blur
    property Item maskSource
    sigma: 12
    layer.enabled: visible
    layer.effect: OpacityMask { maskSource: blur.maskSource }
}
