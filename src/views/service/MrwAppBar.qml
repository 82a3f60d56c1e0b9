import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantrel.Widgets

// The app bar of the service's pages. Back leaves a pushed page; on a page
// shown over the content it closes the overlay; otherwise it does nothing.
Rectangle {
    id: bar
    objectName: "mrwAppBar"
    property string title
    default property alias actions: actionRow.data
    readonly property Item route: Scopes.above(bar, "route")
    readonly property Item overlayScope: Scopes.above(bar, "contentOverlay")

    implicitHeight: 56
    color: Scheme.surface

    // The scopes are looked up again here: a bar given to a scaffold as its
    // app bar gets its place only after its bindings ran.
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
            contentItem: MaterialIcon { name: "arrow_back"; color: Scheme.onSurface }
            onClicked: bar.back()
        }
        Label {
            objectName: "mrwTitle"
            Layout.fillWidth: true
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
