import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantrel.Widgets

// Sheet content that adapts to how it is shown. As a page or side sheet: a
// CommonScaffold with a centred title. As a bottom sheet: a drag handle and a
// compact 48-pixel header, which may float over the content (`floatingHeader`,
// turning translucent once `scrollTarget` has scrolled past 6). Outside a
// page the header has a close button (at the end without actions, else
// first) or, on a deeper page of a navigator inside the sheet, a back button
// first (`onBack`, else the page is popped).
Item {
    id: scaffold
    property string title
    property var onBack: null
    property bool floatingHeader: false
    // The body's list, which the floating header watches.
    property Flickable scrollTarget: null
    default property alias body: bodyHolder.data
    property alias actions: actionRow.data
    readonly property Item route: Scopes.above(scaffold, "route")
    // A page is made before its route joins a navigator: looked up again then.
    readonly property Item provider: {
        const joined = route ? route.parent : null  // read, so the lookup follows it
        return joined !== undefined ? Scopes.above(scaffold, "sheet") : null
    }
    readonly property string type: provider ? provider.type : "page"
    // The content has a navigator of its own inside the sheet.
    readonly property bool nestedPop: provider !== null && route !== null && route.parent !== null
                                      && Scopes.above(route, "sheet") === provider
    readonly property bool firstNestedRoute: !nestedPop || route.StackView.index <= 0
    readonly property var headerLayout: SheetLayout.header(type, nestedPop, firstNestedRoute, actionRow.children.length)
    readonly property bool showsBack: headerLayout.extra === "back"
    readonly property bool showsClose: headerLayout.extra === "close"
    readonly property bool bottomSheet: type === "bottomSheet"
    readonly property color sheetColor: bottomSheet ? Scheme.surfaceContainerLow : Scheme.surface
    readonly property bool scrolled: floatingHeader && scrollTarget !== null
                                     && SheetLayout.floatingHeaderScrolled(scrollTarget.contentY - scrollTarget.originY
                                                                           + scrollTarget.topMargin)

    implicitWidth: 360
    implicitHeight: (bottomSheet ? (floatingHeader ? 0 : headerBlock.height) + insets.height : 56)
                    + bodyHolder.childrenRect.height + 24

    // Closes this sheet level: the sheet's own close, else a pop.
    function closeSheet(result) {
        if (provider && provider.pop) provider.pop(result)
        else BaseNavigator.pop(scaffold, result)
    }
    function goBack() {
        if (onBack) onBack()
        else BaseNavigator.maybePop(scaffold)
    }

    component HeaderButton: ToolButton {
        id: button
        property string iconName
        // A bottom sheet's buttons are filled tonal.
        background: Rectangle {
            implicitWidth: 40
            implicitHeight: 40
            radius: 20
            color: scaffold.bottomSheet ? Scheme.secondaryContainer : "transparent"
        }
        contentItem: MaterialIcon {
            name: button.iconName
            color: scaffold.bottomSheet ? Scheme.onSecondaryContainer : Scheme.onSurfaceVariant
        }
    }

    // The header, shown in the page frame or in the bottom sheet's block.
    Item {
        id: header
        objectName: "sheetHeader"
        parent: scaffold.bottomSheet ? headerSlot : frame.barSlot
        anchors.fill: parent

        HeaderButton {
            id: leading
            objectName: scaffold.showsBack ? "sheetBack" : scaffold.showsClose ? "sheetCloseLeading" : "sheetPageBack"
            anchors { left: parent.left; leftMargin: 4; verticalCenter: parent.verticalCenter }
            visible: scaffold.headerLayout.extraLeading || (scaffold.headerLayout.automaticLeading && frame.canPop)
            iconName: scaffold.showsClose ? "close" : "arrow_back"
            onClicked: scaffold.showsClose ? scaffold.closeSheet(undefined) : scaffold.goBack()
        }
        Label {
            objectName: "sheetTitle"
            // Centred when it fits between the buttons, else moved toward the roomier side.
            readonly property real startLimit: (leading.visible ? leading.x + leading.width : 8) + 8
            readonly property real endLimit: trailing.x - 8
            anchors.verticalCenter: parent.verticalCenter
            width: Math.max(0, Math.min(implicitWidth, endLimit - startLimit))
            x: Math.max(startLimit, Math.min((parent.width - width) / 2, endLimit - width))
            text: scaffold.title
            textFormat: Text.PlainText
            elide: Text.ElideRight
            font.family: Theme.titleLarge.family
            font.weight: Theme.titleLarge.weight
            // Four smaller in a bottom sheet's compact header.
            font.pixelSize: Theme.titleLarge.pixelSize - (scaffold.bottomSheet ? 4 : 0)
            color: Scheme.onSurface
        }
        Row {
            id: trailing
            anchors { right: parent.right; verticalCenter: parent.verticalCenter }
            ActionRow { id: actionRow; anchors.verticalCenter: parent.verticalCenter }
            HeaderButton {
                objectName: "sheetClose"
                visible: scaffold.showsClose && !scaffold.headerLayout.extraLeading
                iconName: "close"
                onClicked: scaffold.closeSheet(undefined)
            }
        }
    }

    // The page and side sheet frame.
    CommonScaffold {
        id: frame
        readonly property Item barSlot: barHolder
        visible: !scaffold.bottomSheet
        anchors.fill: parent
        appBar: Rectangle {
            id: barHolder
            objectName: "sheetAppBar"
            anchors.fill: parent
            color: scaffold.sheetColor
        }
        Item {
            id: pageBody
            anchors.fill: parent
        }
    }

    // The bottom sheet: handle and header above the body, or floating over it.
    Rectangle {
        id: bottomFrame
        visible: scaffold.bottomSheet
        anchors.fill: parent
        // The sheet draws the colour with its rounded top.
        color: "transparent"
        Item {
            id: sheetBody
            anchors { left: parent.left; right: parent.right; bottom: insets.top
                      top: scaffold.floatingHeader ? parent.top : headerBlock.bottom }
        }
        // While the content scrolls under it, the floating header shows it
        // blurred, within the sheet's rounded top (made when first needed).
        Loader {
            anchors.fill: headerBlock
            property bool made: false
            active: made || scaffold.scrolled
            visible: scaffold.scrolled
            source: active ? "qrc:/Vantrel/Widgets/SheetHeaderBlur.qml" : ""
            onLoaded: {
                made = true
                item.objectName = "sheetHeaderBlur"
                item.maskSource = headerShape
                item.source = Qt.binding(() => item.visible ? sheetBody : null)
            }
        }
        Rectangle {
            id: headerShape
            anchors.fill: headerBlock
            radius: headerBlock.radius
            visible: false
            Rectangle {
                anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
                height: parent.radius
            }
        }
        Rectangle {
            id: headerBlock
            objectName: "sheetHeaderBlock"
            anchors { left: parent.left; right: parent.right; top: parent.top }
            height: 6 + 4 + 48 + 6
            radius: 28
            color: scaffold.scrolled ? Qt.rgba(scaffold.sheetColor.r, scaffold.sheetColor.g, scaffold.sheetColor.b, 153 / 255)
                                     : scaffold.sheetColor
            // Square lower corners: only the sheet's top is rounded.
            Rectangle {
                anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
                height: parent.radius
                color: parent.color
            }
            Rectangle {
                objectName: "dragHandle"
                anchors { horizontalCenter: parent.horizontalCenter; top: parent.top; topMargin: 6 }
                width: 28; height: 4; radius: 2
                color: Scheme.onSurfaceVariant
            }
            Item {
                id: headerSlot
                anchors { left: parent.left; right: parent.right; top: parent.top; topMargin: 10
                          leftMargin: 4; rightMargin: 4 }
                height: 48
            }
        }
        // Clear of the on-screen keyboard.
        Item {
            id: insets
            anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
            height: Qt.inputMethod.visible ? Qt.inputMethod.keyboardRectangle.height : 0
        }
    }

    Item {
        id: bodyHolder
        parent: scaffold.bottomSheet ? sheetBody : pageBody
        anchors.fill: parent
    }
}
