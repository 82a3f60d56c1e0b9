import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantrel.L10n
import Vantrel.Widgets
import Vantrel.Me

// The service's subscription: when it was last fetched, a button that
// fetches it again and the way into the profiles page.
CommonCard {
    id: card
    objectName: "subscriptionEntry"
    readonly property alias model: entry
    signal manage()
    pressable: false
    radius: 20
    implicitHeight: column.implicitHeight + 32

    SubscriptionEntryModel { id: entry }

    ColumnLayout {
        id: column
        anchors { left: parent.left; right: parent.right; top: parent.top; margins: 16 }
        spacing: 14

        RowLayout {
            Layout.fillWidth: true
            spacing: 12
            Rectangle {
                Layout.preferredWidth: 44
                Layout.preferredHeight: 44
                radius: 12
                color: Scheme.primaryContainer
                MaterialIcon { anchors.centerIn: parent; name: "cloud_sync"; color: Scheme.onPrimaryContainer }
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 2
                Label {
                    Layout.fillWidth: true
                    text: L10n.texts.mwMySubscription
                    textFormat: Text.PlainText
                    font: Theme.titleMedium
                    color: Scheme.onSurface
                    elide: Text.ElideRight
                }
                Label {
                    objectName: "subscriptionSubtitle"
                    Layout.fillWidth: true
                    text: entry.subtitle
                    textFormat: Text.PlainText
                    font: Theme.bodySmall
                    color: Scheme.onSurfaceVariant
                    wrapMode: Text.Wrap
                }
            }
        }

        RowLayout {
            Layout.fillWidth: true
            spacing: 10
            Button {
                id: updateButton
                objectName: "updateSubscriptionButton"
                Layout.fillWidth: true
                highlighted: true
                enabled: entry.hasProfile && !entry.updating
                onClicked: entry.update()
                contentItem: RowLayout {
                    spacing: 8
                    Item { Layout.fillWidth: true }
                    BusyIndicator {
                        visible: entry.updating
                        running: entry.updating
                        Layout.preferredWidth: 18
                        Layout.preferredHeight: 18
                        padding: 0
                    }
                    MaterialIcon {
                        visible: !entry.updating
                        name: "refresh"
                        size: 18
                        color: updateButton.enabled ? Scheme.onPrimary : Scheme.onSurfaceVariant
                    }
                    Label {
                        text: entry.updating ? L10n.texts.mwUpdating : L10n.texts.mwUpdateSubscription
                        textFormat: Text.PlainText
                        font: Theme.labelLarge
                        color: updateButton.enabled ? Scheme.onPrimary : Scheme.onSurfaceVariant
                        elide: Text.ElideRight
                        Layout.maximumWidth: updateButton.width - 64
                    }
                    Item { Layout.fillWidth: true }
                }
            }
            Button {
                objectName: "manageSubscriptionButton"
                flat: true
                text: L10n.texts.mwManageSubscription
                onClicked: card.manage()
            }
        }
    }
}
