import QtQuick
import QtQuick.Controls
import Vantrel.L10n
import Vantrel.Widgets

// One proxy of a group: its name with a region flag, its type or
// description and its latest delay. A subscription's note shows as plain
// centred text instead, without a card.
// A group can hold thousands of these and the grid makes one per row it
// scrolls to, so the card is flat: the frame is drawn here rather than by
// CommonCard (the same look and rounded box), and parts that only some cards
// show are made only for those.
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
    readonly property bool expand: cardType === "expand"

    activeFocusOnTab: !banner
    Keys.onSpacePressed: if (!card.banner) card.picked()
    Keys.onReturnPressed: if (!card.banner) card.picked()

    Loader {
        active: card.banner
        anchors.centerIn: parent
        sourceComponent: Label {
            objectName: "infoBanner"
            width: Math.min(implicitWidth, card.width - 20)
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
    }

    CardLook {
        id: look
        scheme: Scheme
        selected: card.selected
        active: hover.hovered || card.activeFocus || tap.pressed
    }

    // A Rectangle rather than a painted box: its corners are all alike, and the
    // scene graph batches rectangles instead of drawing an image per card.
    Rectangle {
        id: frame
        objectName: "cardFrame"
        visible: !card.banner
        anchors.fill: parent
        color: look.background
        border.color: look.borderColor
        border.width: look.borderWidth
        radius: 14

        Column {
            x: 12
            width: parent.width - 24
            anchors.verticalCenter: parent.verticalCenter

            EmojiText {
                objectName: "proxyName"
                width: parent.width
                height: card.cardType === "min" ? card.bm : 2 * card.bm
                // Nothing until the width is known: the name is laid out once, cut.
                plainText: width <= 0 ? "" : card.elider
                    ? card.elider.elideName(card.displayName, Theme.bodyMedium, width, maximumLineCount)
                    : card.displayName
                font: Theme.bodyMedium
                color: look.foreground
                wrapMode: Text.Wrap
                maximumLineCount: card.cardType === "min" ? 1 : 2
                elide: Text.ElideRight
                verticalAlignment: Text.AlignTop
                // Already cut to its lines; unclipped, the cards' names draw in
                // a few batches instead of one each.
                clip: false
            }
            Item { width: 1; height: 8 }

            // expand: the description, then the delay on its own line.
            Label {
                visible: card.expand
                width: parent.width
                height: card.bs
                text: card.description
                textFormat: Text.PlainText
                font: Theme.bodySmall
                color: card.lightText
                elide: Text.ElideRight
            }
            Item { visible: card.expand; width: 1; height: 6 }

            // shrink and min: the type and the delay on one line.
            Item {
                width: parent.width
                height: card.expand ? card.ls : card.bs
                Loader {
                    active: !card.expand
                    anchors.left: parent.left
                    anchors.right: delay.left
                    anchors.rightMargin: 4
                    anchors.verticalCenter: parent.verticalCenter
                    sourceComponent: Label {
                        text: card.proxyType
                        textFormat: Text.PlainText
                        font: Theme.bodySmall
                        color: card.lightText
                        elide: Text.ElideRight
                        ToolTip.visible: truncated && typeHover.hovered
                        ToolTip.text: card.proxyType
                        HoverHandler { id: typeHover }
                    }
                }
                // Only what the delay's state shows: the bolt, the spinner or the text.
                Loader {
                    id: delay
                    x: card.expand ? 0 : parent.width - width
                    anchors.verticalCenter: parent.verticalCenter
                    width: card.expand ? parent.width : Math.min(parent.width / 2, 80)
                    height: card.ls
                    sourceComponent: card.delayLook === "untested" ? bolt
                                   : card.delayLook === "testing" ? spinner
                                   : card.delayText !== "" ? delayLabel : null
                }
            }
        }

        Loader {
            active: card.pinnable && card.pinned
            anchors.top: parent.top
            anchors.right: parent.right
            anchors.margins: 8
            sourceComponent: Rectangle {
                objectName: "pinMark"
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
    }

    HoverHandler { id: hover; enabled: !card.banner }
    TapHandler { id: tap; enabled: !card.banner; onTapped: card.picked() }

    Component {
        id: bolt
        Item {
            // A light icon button: every untested card makes one, and a
            // ToolButton (a control with its own ripple and content item)
            // costs far more to make when a large group opens.
            Item {
                objectName: "delayBolt"
                anchors.verticalCenter: parent.verticalCenter
                x: card.expand ? 0 : parent.width - width
                width: card.ls
                height: card.ls
                Rectangle {
                    anchors.centerIn: parent
                    width: parent.width + 8
                    height: width
                    radius: width / 2
                    color: Scheme.onSurfaceVariant
                    opacity: boltTap.pressed ? 0.12 : 0.08
                    visible: boltHover.hovered || boltTap.pressed
                }
                MaterialIcon {
                    anchors.centerIn: parent
                    name: "bolt"
                    size: card.ls
                    color: Scheme.onSurfaceVariant
                }
                HoverHandler { id: boltHover }
                // Takes the press, so the card under it is not picked too.
                TapHandler {
                    id: boltTap
                    gesturePolicy: TapHandler.ReleaseWithinBounds
                    onTapped: card.testRequested()
                }
            }
        }
    }
    Component {
        id: spinner
        Item {
            BusyIndicator {
                running: visible && !Render.paused
                anchors.verticalCenter: parent.verticalCenter
                x: card.expand ? 0 : parent.width - width
                width: card.ls
                height: card.ls
                padding: 0
            }
        }
    }
    Component {
        id: delayLabel
        Label {
            objectName: "delayText"
            text: card.delayText
            textFormat: Text.PlainText
            font: Theme.labelSmall
            color: card.delayColor
            elide: Text.ElideRight
            verticalAlignment: Text.AlignVCenter
            horizontalAlignment: card.expand ? Text.AlignLeft : Text.AlignRight
            TapHandler {
                gesturePolicy: TapHandler.ReleaseWithinBounds
                onTapped: card.testRequested()
            }
        }
    }
}
