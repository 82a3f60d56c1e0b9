import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantrel.L10n
import Vantrel.Widgets

// One plan of the shop; the button and a tap anywhere open its periods.
Rectangle {
    id: card
    required property int index
    required property string name
    required property string subtitle
    required property string cycles
    required property var tags
    required property string priceRange
    signal open(int row)

    objectName: "planCard_" + index
    implicitHeight: column.implicitHeight + 32
    radius: 16
    color: Scheme.surfaceContainerLow
    border.color: Scheme.outlineVariant
    border.width: 1

    MouseArea { anchors.fill: parent; onClicked: card.open(card.index) }

    ColumnLayout {
        id: column
        anchors { left: parent.left; right: parent.right; top: parent.top; margins: 16 }
        spacing: 8
        Label {
            Layout.fillWidth: true
            text: card.name
            textFormat: Text.PlainText
            elide: Text.ElideRight
            font.pixelSize: Theme.titleMedium.pixelSize
            font.weight: Font.Bold
            color: Scheme.onSurface
        }
        Label {
            Layout.fillWidth: true
            visible: card.subtitle.length > 0
            text: card.subtitle
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
            font.pixelSize: Theme.bodySmall.pixelSize
            color: Scheme.onSurfaceVariant
        }
        Label {
            Layout.fillWidth: true
            text: card.cycles
            textFormat: Text.PlainText
            font.pixelSize: Theme.bodySmall.pixelSize
            color: Scheme.onSurfaceVariant
        }
        Flow {
            Layout.fillWidth: true
            spacing: 6
            Repeater {
                model: card.tags
                ShopChip { required property string modelData; text: modelData }
            }
        }
        Label {
            objectName: "planPriceRange"
            text: card.priceRange
            textFormat: Text.PlainText
            font.pixelSize: Theme.headlineSmall.pixelSize
            font.weight: Font.Bold
            color: Scheme.primary
        }
        ShopButton {
            objectName: "planBuyButton"
            Layout.fillWidth: true
            iconName: "shopping_cart"
            text: L10n.texts.mwBuyNow
            onClicked: card.open(card.index)
        }
    }
}
