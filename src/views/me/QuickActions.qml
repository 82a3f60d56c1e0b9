import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantrel.L10n
import Vantrel.Widgets

// Two cards side by side: buy or renew, and contact support.
RowLayout {
    id: actions
    signal buy()
    signal support()
    spacing: 12

    component ActionCard: CommonCard {
        id: card
        property string icon
        property string label
        Layout.fillWidth: true
        Layout.preferredWidth: 1
        implicitHeight: content.implicitHeight + 28
        radius: 20
        ColumnLayout {
            id: content
            anchors.centerIn: parent
            width: parent.width - 16
            spacing: 6
            MaterialIcon { Layout.alignment: Qt.AlignHCenter; name: card.icon; color: Scheme.primary }
            Label {
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                text: card.label
                textFormat: Text.PlainText
                font: Theme.labelLarge
                color: Scheme.onSurface
                elide: Text.ElideRight
            }
        }
    }

    ActionCard {
        objectName: "buyOrRenew"
        icon: "shopping_bag"
        label: L10n.texts.mwBuyOrRenew
        onPressed: actions.buy()
    }
    ActionCard {
        objectName: "contactSupport"
        icon: "support_agent"
        label: L10n.texts.mwContactSupport
        onPressed: actions.support()
    }
}
