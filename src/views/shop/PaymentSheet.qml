import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantrel.L10n
import Vantrel.Widgets

// How to pay an order: from the balance (only when it covers the amount) or
// by one of the service's methods.
Popup {
    id: sheet
    objectName: "paymentSheet"
    property QtObject flow: null

    parent: Overlay.overlay
    modal: true
    width: Math.min(parent ? parent.width : 600, 560)
    height: Math.min(implicitHeight, parent ? parent.height - 40 : 600)
    x: parent ? (parent.width - width) / 2 : 0
    y: parent ? parent.height - height : 0
    padding: 20
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    onClosed: if (sheet.flow) sheet.flow.cancel()
    background: Rectangle { color: Scheme.surfaceContainerLow; radius: 24
        Rectangle { anchors.left: parent.left; anchors.right: parent.right; anchors.bottom: parent.bottom; height: 24; color: parent.color } }

    component PayTile: Rectangle {
        id: tile
        property string title
        property string leadingKind
        property string leadingLink
        property bool active: true
        signal tapped()
        Layout.fillWidth: true
        Layout.bottomMargin: 10
        implicitHeight: 56
        radius: 14
        color: active ? Scheme.primary : Scheme.surfaceContainerHighest
        RowLayout {
            anchors { fill: parent; leftMargin: 16; rightMargin: 16 }
            spacing: 14
            PayLeading {
                kind: tile.leadingKind
                link: tile.leadingLink
                color: tile.active ? Scheme.onPrimary : Scheme.onSurfaceVariant
                opacity: tile.active ? 1 : 0.5
            }
            Label {
                Layout.fillWidth: true
                text: tile.title
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font.weight: Font.DemiBold
                color: tile.active ? Scheme.onPrimary : Scheme.onSurfaceVariant
                opacity: tile.active ? 1 : 0.5
            }
        }
        MouseArea { anchors.fill: parent; enabled: tile.active; onClicked: tile.tapped() }
    }

    contentItem: ColumnLayout {
        spacing: 4
        Label {
            text: L10n.texts.mwChoosePaymentMethod
            font.pixelSize: Theme.titleLarge.pixelSize
            font.weight: Font.Bold
            color: Scheme.onSurface
        }
        Label {
            objectName: "paymentTitle"
            Layout.fillWidth: true
            text: sheet.flow ? sheet.flow.title : ""
            textFormat: Text.PlainText
            elide: Text.ElideRight
            color: Scheme.onSurface
        }
        Label {
            objectName: "paymentBalance"
            text: L10n.texts.mwCurrentBalanceWith(sheet.flow ? sheet.flow.balanceText : "")
            textFormat: Text.PlainText
            font.pixelSize: Theme.bodySmall.pixelSize
            color: Scheme.onSurfaceVariant
        }
        Item { Layout.preferredHeight: 12 }
        ScrollView {
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.preferredHeight: tiles.implicitHeight
            contentWidth: availableWidth
            clip: true
            ColumnLayout {
                id: tiles
                width: parent.width
                spacing: 0
                PayTile {
                    objectName: "balanceTile"
                    active: sheet.flow ? sheet.flow.balanceCovers : false
                    title: sheet.flow ? sheet.flow.balanceTileTitle : ""
                    leadingKind: sheet.flow ? sheet.flow.balanceLeading : "credit_card"
                    onTapped: sheet.flow.pay("0")
                }
                Repeater {
                    model: sheet.flow ? sheet.flow.methods : []
                    PayTile {
                        required property var modelData
                        objectName: "methodTile_" + modelData.id
                        title: modelData.name
                        leadingKind: modelData.leading
                        leadingLink: modelData.icon
                        onTapped: sheet.flow.pay(modelData.id)
                    }
                }
            }
        }
        Button {
            objectName: "paymentCancel"
            Layout.alignment: Qt.AlignHCenter
            flat: true
            text: L10n.texts.mwCancel
            onClicked: sheet.close()
        }
    }
}
