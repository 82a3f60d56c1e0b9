import QtQuick
import QtQuick.Controls
import Vantrel.L10n
import Vantrel.Widgets

// One proxy of a group: its name with a region flag, its type or
// description and its latest delay. A subscription's note shows as plain
// centred text instead, without a card.
Item {
    id: card
    objectName: "proxyCard"
    required property int index
    required property string name
    required property string displayName
    required property string proxyType
    required property string description
    required property bool banner
    required property string bannerText
    required property bool selected
    required property bool pinned
    required property bool pinnable
    required property string delayLook
    required property string delayText
    required property color delayColor
    property string cardType: "expand"
    // Cuts the name to its lines: rich text cannot elide.
    property var elider: null
    signal picked()
    signal testRequested()

    readonly property real bm: Theme.lineHeight("bodyMedium")
    readonly property real bs: Theme.lineHeight("bodySmall")
    readonly property real ls: Theme.lineHeight("labelSmall")
    readonly property color lightText: Qt.rgba(Scheme.onSurface.r, Scheme.onSurface.g, Scheme.onSurface.b, 204 / 255)

    Label {
        objectName: "infoBanner"
        visible: card.banner
        anchors.centerIn: parent
        width: Math.min(implicitWidth, parent.width - 20)
        topPadding: 6
        bottomPadding: 6
        text: card.bannerText
        textFormat: Text.PlainText
        font: Theme.labelSmall
        color: Qt.rgba(Scheme.onSurfaceVariant.r, Scheme.onSurfaceVariant.g, Scheme.onSurfaceVariant.b, 204 / 255)
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        maximumLineCount: 2
        elide: Text.ElideRight
    }

    CommonCard {
        id: frame
        visible: !card.banner
        anchors.fill: parent
        isSelected: card.selected
        onPressed: card.picked()

        Column {
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.leftMargin: 12
            anchors.rightMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            spacing: 0

            EmojiText {
                objectName: "proxyName"
                width: parent.width
                height: card.cardType === "min" ? card.bm : 2 * card.bm
                plainText: card.elider ? card.elider.elideName(card.displayName, Theme.bodyMedium, width, maximumLineCount)
                                       : card.displayName
                font: Theme.bodyMedium
                color: frame.foreground
                wrapMode: Text.Wrap
                maximumLineCount: card.cardType === "min" ? 1 : 2
                elide: Text.ElideRight
                verticalAlignment: Text.AlignTop
            }
            Item { width: 1; height: 8 }

            // expand: the description, then the delay on its own line.
            Label {
                visible: card.cardType === "expand"
                width: parent.width
                height: visible ? card.bs : 0
                text: card.description
                textFormat: Text.PlainText
                font: Theme.bodySmall
                color: card.lightText
                elide: Text.ElideRight
            }
            Item { visible: card.cardType === "expand"; width: 1; height: visible ? 6 : 0 }
            Loader {
                active: card.cardType === "expand"
                visible: active
                width: parent.width
                height: active ? card.ls : 0
                sourceComponent: delayLine
            }

            // shrink and min: the type and the delay on one line.
            Item {
                visible: card.cardType !== "expand"
                width: parent.width
                height: visible ? card.bs : 0
                Label {
                    anchors.left: parent.left
                    anchors.right: shrinkDelay.left
                    anchors.rightMargin: 4
                    anchors.verticalCenter: parent.verticalCenter
                    text: card.proxyType
                    textFormat: Text.PlainText
                    font: Theme.bodySmall
                    color: card.lightText
                    elide: Text.ElideRight
                    ToolTip.visible: truncated && typeHover.hovered
                    ToolTip.text: card.proxyType
                    HoverHandler { id: typeHover }
                }
                Loader {
                    id: shrinkDelay
                    active: card.cardType !== "expand"
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    width: Math.min(parent.width / 2, 80)
                    height: card.ls
                    sourceComponent: delayLine
                }
            }
        }

        Rectangle {
            objectName: "pinMark"
            visible: card.pinnable && card.pinned
            anchors.top: parent.top
            anchors.right: parent.right
            anchors.margins: 8
            width: 20
            height: 20
            radius: 10
            color: Scheme.secondaryContainer
            MaterialIcon {
                anchors.centerIn: parent
                name: "check"
                size: 12
                color: Scheme.onSecondaryContainer
            }
        }
    }

    Component {
        id: delayLine
        Item {
            readonly property bool rightAligned: card.cardType !== "expand"
            ToolButton {
                objectName: "delayBolt"
                visible: card.delayLook === "untested"
                anchors.verticalCenter: parent.verticalCenter
                x: parent.rightAligned ? parent.width - width : 0
                width: card.ls
                height: card.ls
                padding: 0
                contentItem: MaterialIcon { name: "bolt"; size: card.ls; color: Scheme.onSurfaceVariant }
                onClicked: card.testRequested()
            }
            BusyIndicator {
                visible: card.delayLook === "testing"
                running: visible && !Render.paused
                anchors.verticalCenter: parent.verticalCenter
                x: parent.rightAligned ? parent.width - width : 0
                width: card.ls
                height: card.ls
                padding: 0
            }
            Label {
                objectName: "delayText"
                visible: card.delayText !== ""
                anchors.fill: parent
                text: card.delayText
                textFormat: Text.PlainText
                font: Theme.labelSmall
                color: card.delayColor
                elide: Text.ElideRight
                verticalAlignment: Text.AlignVCenter
                horizontalAlignment: parent.rightAligned ? Text.AlignRight : Text.AlignLeft
                TapHandler { onTapped: card.testRequested() }
            }
        }
    }
}
