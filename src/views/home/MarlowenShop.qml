pragma Singleton
import QtQuick
import Vantrel.Widgets

// The shop as a page pushed on the navigator nearest to where it was opened,
// so back returns there (the account page over the content, say). By its
// address: the shop's module builds on this one.
QtObject {
    readonly property string pageSource: "qrc:/Vantrel/Shop/MarlowenShopPage.qml"

    // Gives the route, or null when the page cannot be made or no navigator holds `context`.
    function open(context) {
        const page = ComponentCache.of(pageSource)
        return page.status === Component.Ready ? BaseNavigator.push(context, page) : null
    }
}
