import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vantrel.L10n
import Vantrel.Widgets
import Vantrel.Profiles

// One profile's card: its name, its subscription's usage and last update,
// an update button for a subscription and a menu of what can be done with it.
CommonCard {
    id: card
    objectName: "profileItem_" + profileId
    property string profileId
    property string label
    property string url
    property bool isUrl: false
    property bool isCurrent: false
    property bool updating: false
    property bool isService: false
    property var subscriptionInfo: null
    property string lastUpdateText
    property var model: null
    signal changed()

    isSelected: isCurrent
    onPressed: card.changed()

    // A side sheet in the wide layout, a page in the narrow one.
    function openEdit() {
        const shown = BaseNavigator.showExtend(card, editComponent, { profileId: card.profileId })
        if (shown && shown.contentItem) shown.contentItem.attach(shown)
        return shown
    }
    function openPreview() {
        BaseNavigator.push(card, previewComponent, { profileId: card.profileId })
    }
    // By address: the overwrite module imports this one.
    readonly property url overwriteUrl: "qrc:/Vantrel/Overwrite/OverwriteView.qml"
    function openOverwrite() {
        BaseNavigator.push(card, ComponentCache.of(overwriteUrl), { profileId: card.profileId })
    }

    Component {
        id: editComponent
        EditProfileView {}
    }
    Component {
        id: previewComponent
        PreviewProfileView {}
    }

    // The grid sizes its cells from this, so larger text grows the card.
    implicitHeight: content.implicitHeight + 24

    RowLayout {
        id: content
        anchors.fill: parent
        anchors.leftMargin: 16
        anchors.rightMargin: 8
        anchors.topMargin: 12
        anchors.bottomMargin: 12
        spacing: 4

        Column {
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignVCenter
            spacing: 8
            Label {
                objectName: "profileLabel"
                width: parent.width
                text: card.label
                textFormat: Text.PlainText
                elide: Text.ElideRight
                maximumLineCount: 1
                font: Theme.titleMedium
                color: card.foreground
            }
            SubscriptionInfoView {
                width: parent.width
                visible: card.isUrl && card.subscriptionInfo !== null && card.subscriptionInfo.total > 0
                subscriptionInfo: card.isUrl ? card.subscriptionInfo : null
            }
            Label {
                objectName: "lastUpdateText"
                visible: text !== ""
                text: card.lastUpdateText
                textFormat: Text.PlainText
                font: Theme.labelMedium
                color: Qt.rgba(card.foreground.r, card.foreground.g, card.foreground.b, 0.6)
            }
        }
        ToolButton {
            objectName: "cardUpdateButton"
            visible: card.isUrl
            enabled: !card.updating
            Layout.alignment: Qt.AlignVCenter
            contentItem: MaterialIcon { name: "sync"; color: parent.enabled ? Scheme.primary : Scheme.outline }
            ToolTip.visible: hovered
            ToolTip.text: L10n.texts.updateSubscription
            onClicked: card.model.updateProfile(card.profileId)
        }
        Item {
            visible: !card.isService
            Layout.preferredWidth: 40
            Layout.preferredHeight: 40
            Layout.alignment: Qt.AlignVCenter
            // The menu and the spinner fade through each other as updating turns.
            FadeThroughBox {
                anchors.fill: parent
                alignment: Qt.AlignCenter
                key: card.updating
                sourceComponent: card.updating ? progress : menu
            }
            Component {
                id: progress
                BusyIndicator {
                    objectName: "cardProgress"
                    width: 40
                    height: 40
                    padding: 8
                    running: true
                }
            }
            Component {
                id: menu
                CommonPopupBox {
                    id: box
                    width: 40
                    height: 40
                    ToolButton {
                        objectName: "cardMenuButton"
                        width: 40
                        height: 40
                        contentItem: MaterialIcon { name: "more_vert"; color: Scheme.onSurfaceVariant }
                        onClicked: box.open()
                    }
                    popup: Component {
                        CommonPopupMenu {
                            items: {
                                const l = L10n.texts
                                const entries = [
                                    { label: l.edit, icon: "edit", onPressed: () => card.openEdit() },
                                    { label: l.preview, icon: "visibility", onPressed: () => card.openPreview() },
                                ]
                                if (card.isUrl)
                                    entries.push({ label: l.updateSubscription, icon: "sync",
                                                   onPressed: () => card.model.updateProfile(card.profileId) })
                                const more = [
                                    { label: l.override, icon: "extension", onPressed: () => card.openOverwrite() },
                                ]
                                if (card.isUrl)
                                    more.push({ label: l.copyLink, icon: "content_copy",
                                                onPressed: () => card.model.copyLink(card.profileId) })
                                more.push({ label: l.exportFile, icon: "file_copy",
                                            onPressed: () => card.model.exportFile(card.profileId) })
                                entries.push({ label: l.more, icon: "emergency", subItems: more })
                                entries.push({ label: l.lookupKey("delete"), icon: "delete", danger: true,
                                               onPressed: () => card.model.deleteProfile(card.profileId) })
                                return entries
                            }
                        }
                    }
                }
            }
        }
    }
}
