import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Vantrel.L10n
import Vantrel.Widgets
import Vantrel.Profiles

// The stored profiles as cards: the current one marked, a tap makes one
// current; each card updates, edits, previews, exports and deletes its profile.
CommonScaffold {
    id: page
    objectName: "profilesView"
    title: L10n.texts.mwMySubscription
    isLoading: profiles.loading

    property alias model: profiles
    readonly property int columns: Math.max(1, Math.floor(width / 280))

    ProfilesPageModel { id: profiles }

    actions: [
        ToolButton {
            objectName: "updateAllButton"
            visible: profiles.count > 0
            enabled: !profiles.updatingAll
            contentItem: MaterialIcon { name: "sync"; color: Scheme.onSurfaceVariant }
            ToolTip.visible: hovered
            ToolTip.text: L10n.texts.mwUpdateSubscription
            onClicked: profiles.updateAll()
        },
        ToolButton {
            objectName: "signOutButton"
            contentItem: MaterialIcon { name: "logout"; color: Scheme.onSurfaceVariant }
            ToolTip.visible: hovered
            ToolTip.text: L10n.texts.mwSignOutAccount
            onClicked: profiles.logout()
        }
    ]

    NullStatus {
        anchors.fill: parent
        visible: profiles.count === 0
        label: L10n.texts.nullProfileDesc
        illustration: ProfileEmptyIllustration {}
    }

    GridView {
        id: grid
        objectName: "profilesGrid"
        anchors.fill: parent
        anchors.leftMargin: 16
        anchors.rightMargin: 16 - 14
        topMargin: 16
        bottomMargin: 88
        visible: profiles.count > 0
        clip: true
        model: profiles
        cellWidth: Math.floor(width / page.columns)
        cellHeight: 118 + 14
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: CommonScrollBar {}
        delegate: Item {
            id: cell
            required property string profileId
            required property string label
            required property string url
            required property bool isUrl
            required property bool isCurrent
            required property bool updating
            required property bool isService
            required property var subscriptionInfo
            required property string lastUpdateText
            width: grid.cellWidth
            height: grid.cellHeight
            ProfileItem {
                width: cell.width - 14
                height: cell.height - 14
                profileId: cell.profileId
                label: cell.label
                url: cell.url
                isUrl: cell.isUrl
                isCurrent: cell.isCurrent
                updating: cell.updating
                isService: cell.isService
                subscriptionInfo: cell.subscriptionInfo
                lastUpdateText: cell.lastUpdateText
                model: profiles
                onChanged: profiles.setCurrent(cell.profileId)
            }
        }
    }
}
