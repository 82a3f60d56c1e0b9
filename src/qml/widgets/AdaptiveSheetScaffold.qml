import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantrel.Widgets

// Sheet content that adapts to how it is shown: as a page or side sheet a
// scaffold with a centred title; as a bottom sheet a drag handle and a
// compact 48-pixel header. Outside a page it offers a close button (at the
// end of the header without actions, else first) or, deeper in a nested
// sheet, a back button.
Item {
    id: scaffold
    property string title
    property var onBack: null
    default property alias body: bodyHolder.data
    property alias actions: actionRow.data
    readonly property Item provider: Scopes.above(scaffold, "sheet")
    readonly property string type: provider ? provider.type : "page"
    readonly property Item route: Scopes.above(scaffold, "route")
    readonly property bool showsBack: type !== "page" && provider && provider.pop && route && route.StackView.index > 0
    readonly property bool showsClose: type !== "page" && !showsBack

    implicitWidth: 360
    implicitHeight: header.height + bodyHolder.childrenRect.height + 24

    function closeSheet() {
        if (provider && provider.pop) provider.pop(undefined)
        else BaseNavigator.maybePop(scaffold)
    }

    Rectangle {
        anchors.fill: parent
        color: scaffold.type === "bottomSheet" ? Scheme.surfaceContainerLow : Scheme.surface
    }
    Rectangle {
        visible: scaffold.type === "bottomSheet"
        anchors { horizontalCenter: parent.horizontalCenter; top: parent.top; topMargin: 6 }
        width: 28; height: 4; radius: 2
        color: Scheme.onSurfaceVariant
    }
    Item {
        id: header
        anchors { left: parent.left; right: parent.right; top: parent.top; topMargin: scaffold.type === "bottomSheet" ? 10 : 0 }
        height: scaffold.type === "bottomSheet" ? 48 : 56
        ToolButton {
            id: leading
            objectName: scaffold.showsBack ? "sheetBack" : "sheetCloseLeading"
            anchors { left: parent.left; leftMargin: 4; verticalCenter: parent.verticalCenter }
            visible: scaffold.showsBack || (scaffold.showsClose && actionRow.children.length > 0)
            contentItem: MaterialIcon { name: scaffold.showsBack ? "arrow_back" : "close"; color: Scheme.onSurfaceVariant }
            onClicked: scaffold.showsBack ? (scaffold.onBack ? scaffold.onBack() : BaseNavigator.maybePop(scaffold))
                                          : scaffold.closeSheet()
        }
        Label {
            anchors.centerIn: parent
            text: scaffold.title
            textFormat: Text.PlainText
            font.pixelSize: scaffold.type === "bottomSheet" ? 18 : 22
            color: Scheme.onSurface
        }
        Row {
            anchors { right: parent.right; verticalCenter: parent.verticalCenter }
            ActionRow { id: actionRow }
            ToolButton {
                objectName: "sheetClose"
                visible: scaffold.showsClose && actionRow.children.length === 0
                contentItem: MaterialIcon { name: "close"; color: Scheme.onSurfaceVariant }
                onClicked: scaffold.closeSheet()
            }
        }
    }
    Item {
        id: bodyHolder
        anchors { left: parent.left; right: parent.right; top: header.bottom; bottom: parent.bottom }
    }
}
