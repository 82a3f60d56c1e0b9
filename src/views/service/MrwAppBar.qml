import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantrel.Widgets

// The app bar of the service's pages. Back leaves a pushed page; on a page
// shown over the content it closes the overlay. A first page with neither
// (the shop as a page of the navigation) shows no back button.
Rectangle {
    id: bar
    objectName: "mrwAppBar"
    property string title
    default property alias actions: actionRow.data
    readonly property Item route: Scopes.above(bar, "route")
    readonly property Item overlayScope: Scopes.above(bar, "contentOverlay")

    implicitHeight: 56
    color: Scheme.surface

    // What back does here: "pop", "close" or nothing (""). Looked up again
    // as the bar and its page find their place: a bar given to a scaffold as
    // its app bar, and a page made before its route joins a navigator, get
    // their place only after their bindings ran.
    readonly property string backAction: {
        bar.parent  // read, so the lookups follow the bar's place
        const route = Scopes.above(bar, "route")
        if (route !== null && route.parent !== null && route.StackView.index > 0) return "pop"
        return Scopes.above(bar, "contentOverlay") !== null ? "close" : ""
    }
    function back() {
        const route = Scopes.above(bar, "route")
        const overlay = Scopes.above(bar, "contentOverlay")
        if (route !== null && route.StackView.index > 0) BaseNavigator.maybePop(bar)
        else if (overlay !== null) overlay.close()
    }

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: 4
        spacing: 0

        ToolButton {
            objectName: "mrwBackButton"
            visible: bar.backAction !== ""
            contentItem: MaterialIcon { name: "arrow_back"; color: Scheme.onSurface }
            onClicked: bar.back()
        }
        Label {
            objectName: "mrwTitle"
            Layout.fillWidth: true
            // 16 from the edge where no back button stands before it.
            Layout.leftMargin: bar.backAction !== "" ? 0 : 12
            text: bar.title
            textFormat: Text.PlainText
            elide: Text.ElideRight
            font: Theme.titleLarge
            color: Scheme.onSurface
        }
        RowLayout {
            id: actionRow
            Layout.rightMargin: 8
            spacing: 4
        }
    }
}
