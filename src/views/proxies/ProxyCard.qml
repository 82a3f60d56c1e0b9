import QtQuick
import QtQuick.Controls
import Vantrel.L10n
import Vantrel.Widgets

// One proxy of a group: its name with a region flag, its type or
// description and its latest delay. A subscription's note shows as plain
// centred text instead, without a card.
// A group can hold thousands of these and the grid makes one per card it
// scrolls to, so the card is flat: the frame is drawn here rather than by
// CommonCard (the same look and rounded box), its lines are placed by hand
// rather than by a column and anchors, and parts that only some cards show
// are made only for those.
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
    // The line heights of bodyMedium, bodySmall and labelSmall; a grid passes
    // its own rather than have every card ask.
    property real bm: Theme.lineHeight("bodyMedium")
    property real bs: Theme.lineHeight("bodySmall")
    property real ls: Theme.lineHeight("labelSmall")
    signal picked()
    signal testRequested()

    readonly property bool expand: cardType === "expand"
    readonly property color lightText: Qt.rgba(Scheme.onSurface.r, Scheme.onSurface.g, Scheme.onSurface.b, 204 / 255)
    // The lines, centred as one block: the name, 8 px, in expand the
    // description and 6 px, then the line with the delay.
    readonly property real nameHeight: cardType === "min" ? bm : 2 * bm
    readonly property real lineHeight: expand ? ls : bs
    readonly property real nameTop: (height - nameHeight - 8 - (expand ? bs + 6 : 0) - lineHeight) / 2
    readonly property real lineTop: nameTop + nameHeight + 8 + (expand ? bs + 6 : 0)
    readonly property real textWidth: width - 24
    // The bolt in the icon face, as tall as the delay's line.
    readonly property font boltFont: Qt.font({ family: Theme.iconFamily, pixelSize: ls })

    activeFocusOnTab: !banner
    Keys.onPressed: (event) => {
        if (!card.banner && (event.key === Qt.Key_Space || event.key === Qt.Key_Return)) {
            event.accepted = true
            card.picked()
        }
    }

    Loader {
        active: card.banner
        x: (card.width - width) / 2
        y: (card.height - height) / 2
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
        objectName: "cardFrame"
        visible: !card.banner
        width: card.width
        height: card.height
        color: look.background
        border.color: look.borderColor
        border.width: look.borderWidth
        radius: 14

        EmojiText {
            id: nameText
            objectName: "proxyName"
            // Nothing until the width is known: the name is laid out once, cut.
            readonly property string cut: width <= 0 ? "" : card.elider
                ? card.elider.elideName(card.displayName, Theme.bodyMedium, width, maximumLineCount)
                : card.displayName
            // The flag in front is drawn by the image below and the first line
            // starts after it: an inline image is a texture and a draw call in
            // every card, the image one texture the cards share.
            readonly property var lead: Theme.leadingEmoji(cut, Theme.bodyMedium)
            x: 12
            y: card.nameTop
            width: card.textWidth
            height: card.nameHeight
            plainText: lead.source ? lead.rest : cut
            onLineLaidOut: (line) => {
                if (line.number === 0 && lead.source) {
                    line.x += lead.width
                    line.width -= lead.width
                }
            }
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
        Image {
            objectName: "proxyFlag"
            visible: !!nameText.lead.source
            source: nameText.lead.source ?? ""
            x: 12
            y: card.nameTop
            width: nameText.lead.width ?? 0
            height: nameText.lead.height ?? 0
        }

        // expand: the description on a line of its own.
        Text {
            visible: card.expand
            x: 12
            y: card.nameTop + card.nameHeight + 8
            width: card.textWidth
            height: card.bs
            text: card.expand ? card.description : ""
            textFormat: Text.PlainText
            font: Theme.bodySmall
            color: card.lightText
            elide: Text.ElideRight
        }

        // shrink and min: the type, left of the delay.
        Loader {
            active: !card.expand
            x: 12
            y: card.lineTop
            width: card.textWidth - delay.width - 4
            height: card.lineHeight
            sourceComponent: Label {
                text: card.proxyType
                textFormat: Text.PlainText
                font: Theme.bodySmall
                color: card.lightText
                elide: Text.ElideRight
                verticalAlignment: Text.AlignVCenter
                ToolTip.visible: truncated && typeHover.hovered
                ToolTip.text: card.proxyType
                HoverHandler { id: typeHover }
            }
        }

        // The delay, or the bolt of a proxy not tested yet: one text in the
        // icon face or the label face, so each card makes one item for it.
        // A tap on it tests the proxy and does not pick it.
        Text {
            id: delay
            readonly property bool bolt: card.delayLook === "untested"
            objectName: bolt ? "delayBolt" : "delayText"
            visible: card.delayLook !== "testing"
            width: bolt ? card.ls : card.expand ? card.textWidth : Math.min(card.textWidth / 2, 80)
            height: card.ls
            x: card.expand ? 12 : card.width - 12 - width
            y: card.lineTop + (card.lineHeight - height) / 2
            text: bolt ? "bolt" : card.delayText
            textFormat: Text.PlainText
            font: bolt ? card.boltFont : Theme.labelSmall
            color: bolt ? Scheme.onSurfaceVariant : card.delayColor
            elide: Text.ElideRight
            verticalAlignment: Text.AlignVCenter
            horizontalAlignment: bolt ? Text.AlignHCenter : card.expand ? Text.AlignLeft : Text.AlignRight

            // The bolt's light button: a round shade under it while pointed at.
            Rectangle {
                z: -1
                visible: delay.bolt && (boltHover.hovered || delayTap.pressed)
                x: -4
                y: -4
                width: delay.width + 8
                height: width
                radius: width / 2
                color: Scheme.onSurfaceVariant
                opacity: delayTap.pressed ? 0.12 : 0.08
            }
            HoverHandler { id: boltHover; enabled: delay.bolt }
            // Takes the press, so the card under it is not picked too.
            TapHandler {
                id: delayTap
                enabled: delay.bolt || delay.text !== ""
                gesturePolicy: TapHandler.ReleaseWithinBounds
                onTapped: card.testRequested()
            }
        }

        Loader {
            active: card.delayLook === "testing"
            x: card.expand ? 12 : card.width - 12 - card.ls
            y: card.lineTop + (card.lineHeight - card.ls) / 2
            width: card.ls
            height: card.ls
            source: "DelaySpinner.qml"
        }

        Loader {
            active: card.pinnable && card.pinned
            x: card.width - 28
            y: 8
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
}
