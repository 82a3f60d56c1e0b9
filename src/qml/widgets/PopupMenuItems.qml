import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantrel.Widgets

// The entries of a popup menu, and a sub-menu that slides in over them from
// the right (250 ms) while they slide out to the left; its back button slides
// them back. Sub-entries may have sub-menus of their own.
AnimatedCrossSlide {
    id: root
    property var items: []
    // The card's rounded top corners are this list's when it starts the card.
    property bool roundTop: false
    property var subItems: []
    property string subTitle: ""
    property bool subShown: false

    showSecond: subShown

    function openSubMenu(entry) {
        subItems = entry.subItems
        subTitle = entry.label || ""
        subShown = true
    }

    // The popup closes before the entry's action runs.
    function closePopup() {
        const route = Scopes.above(root, "popupRoute")
        if (route) route.close(undefined)
        else BaseNavigator.maybePop(root)
    }

    firstChild: ColumnLayout {
        objectName: "popupEntries"
        spacing: 0
        Repeater {
            model: root.items
            delegate: AbstractButton {
                id: entry
                required property var modelData
                required property int index
                readonly property bool hasSubItems: !!(modelData.subItems && modelData.subItems.length > 0)
                readonly property bool danger: !!modelData.danger
                readonly property color baseForeground: danger ? Scheme.onError : Scheme.onSurface
                readonly property color foreground: enabled ? baseForeground
                                                            : Qt.rgba(baseForeground.r, baseForeground.g, baseForeground.b, 77 / 255)
                readonly property color backgroundColor: danger ? Scheme.error : Scheme.surfaceContainer
                objectName: "popupEntry_" + index
                Layout.fillWidth: true
                enabled: hasSubItems || typeof modelData.onPressed === "function"
                focusPolicy: Qt.NoFocus
                hoverEnabled: true
                implicitWidth: Math.max(200, content.implicitWidth + 16 + 64)
                implicitHeight: content.implicitHeight + 32

                background: Item {
                    RoundedBox {
                        anchors.fill: parent
                        color: entry.backgroundColor
                        readonly property real cornerTop: root.roundTop && entry.index === 0 ? 14 : 0
                        readonly property real cornerBottom: entry.index === root.items.length - 1 ? 14 : 0
                        topLeftRadius: cornerTop; topRightRadius: cornerTop; bottomLeftRadius: cornerBottom; bottomRightRadius: cornerBottom
                    }
                    RoundedBox {
                        anchors.fill: parent
                        visible: entry.enabled && (entry.hovered || entry.down)
                        color: Qt.rgba(entry.baseForeground.r, entry.baseForeground.g, entry.baseForeground.b,
                                       entry.down ? 0.12 : 0.08)
                        readonly property real cornerTop: root.roundTop && entry.index === 0 ? 14 : 0
                        readonly property real cornerBottom: entry.index === root.items.length - 1 ? 14 : 0
                        topLeftRadius: cornerTop; topRightRadius: cornerTop; bottomLeftRadius: cornerBottom; bottomRightRadius: cornerBottom
                    }
                }
                contentItem: Item {
                    implicitWidth: content.implicitWidth
                    implicitHeight: content.implicitHeight
                    RowLayout {
                        id: content
                        anchors { fill: parent; leftMargin: 16; topMargin: 16; rightMargin: 64; bottomMargin: 16 }
                        spacing: 16
                        MaterialIcon {
                            visible: !!entry.modelData.icon
                            name: entry.modelData.icon || ""
                            size: 19
                            color: entry.foreground
                        }
                        Label {
                            Layout.fillWidth: true
                            text: entry.modelData.label || ""
                            textFormat: Text.PlainText
                            font.family: Theme.bodyMedium.family
                            font.pixelSize: 15
                            color: entry.foreground
                        }
                    }
                }
                onClicked: {
                    if (hasSubItems) {
                        root.openSubMenu(modelData)
                        return
                    }
                    const action = modelData.onPressed
                    root.closePopup()
                    action()
                }
            }
        }
    }

    secondChild: ColumnLayout {
        objectName: "popupSubMenu"
        spacing: 0
        RowLayout {
            visible: root.subItems.length > 0
            Layout.leftMargin: 8
            Layout.topMargin: 6
            Layout.bottomMargin: 2
            spacing: 4
            AbstractButton {
                objectName: "popupSubMenuBack"
                padding: 8
                focusPolicy: Qt.NoFocus
                contentItem: MaterialIcon {
                    name: "arrow_back"
                    size: 18
                    color: Qt.rgba(Scheme.onSurfaceVariant.r, Scheme.onSurfaceVariant.g, Scheme.onSurfaceVariant.b, 204 / 255)
                }
                // The sub-entries stay, so the slide back shows them leaving.
                onClicked: root.subShown = false
            }
            Label {
                visible: root.subTitle !== ""
                text: root.subTitle
                textFormat: Text.PlainText
                font: Theme.bodySmall
                color: Qt.rgba(Scheme.onSurfaceVariant.r, Scheme.onSurfaceVariant.g, Scheme.onSurfaceVariant.b, 204 / 255)
            }
        }
        Loader {
            objectName: "subMenuLoader"
            active: root.subItems.length > 0
            Layout.fillWidth: true
            source: Qt.resolvedUrl("PopupMenuItems.qml")
            onLoaded: item.items = Qt.binding(() => root.subItems)
        }
    }
}
