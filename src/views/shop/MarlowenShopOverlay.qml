import QtQuick
import Vantrel.Widgets

// The shop shown over the content: a navigator of its own, so the orders page
// pushes over it and back returns to the shop.
Navigator {
    objectName: "shopOverlayNavigator"
    home: Component { MarlowenShopPage {} }
}
