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
    // The space between cards grows with the text.
    readonly property real gap: Math.round(14 * Theme.textScale)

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

    // The tallest card there can be (a subscription with its usage) sizes
    // every cell, so no card's text reaches its border at any text scale.
    ProfileItem {
        id: probe
        visible: false
        width: grid.cellWidth - page.gap
        label: "M"
        isUrl: true
        // The widest usage line there is: large figures and no expiry date.
        subscriptionInfo: ({ upload: 1e15, download: 1e15, total: 1.1e15, expire: 0 })
        lastUpdateText: "M"
    }

    GridView {
        id: grid
        objectName: "profilesGrid"
        anchors.fill: parent
        anchors.leftMargin: 16
        anchors.rightMargin: 16 - page.gap
        topMargin: 16
        bottomMargin: 88
        visible: profiles.count > 0
        clip: true
        model: profiles
        cellWidth: Math.floor(width / page.columns)
        cellHeight: Math.ceil(probe.implicitHeight) + page.gap
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: CommonScrollBar {}
        // Back where it was left, as far as the cards laid out so far reach
        // (the content grows as they come), unless the user scrolls first.
        property real wantedOffset: profiles.storedOffset()
        function restore() {
            if (wantedOffset <= 0 || profiles.count === 0) return
            const room = Math.max(0, contentHeight + topMargin + bottomMargin - height)
            contentY = originY - topMargin + Math.min(wantedOffset, room)
            if (room >= wantedOffset) wantedOffset = 0
        }
        onContentHeightChanged: Qt.callLater(restore)
        onCountChanged: Qt.callLater(restore)
        onMovementStarted: wantedOffset = 0
        // Only what the user scrolled is kept: layouts and teardown move the view too.
        onMovementEnded: profiles.storeOffset(contentY - originY + topMargin)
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
                width: cell.width - page.gap
                height: cell.height - page.gap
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
