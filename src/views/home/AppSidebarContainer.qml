import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantrel.L10n
import Vantrel.Widgets
import Vantrel.Pages

// The desktop and laptop home: a 196-pixel sidebar (icon and brand, one row
// per page, the service's links, log out) beside the content, which shows
// the current page and, over it, the service page a link opened. In the
// mobile layout the content fills everything.
Item {
    id: container
    required property var model
    // The page view; its navigators are popped to their first page when a row is chosen again.
    required property Item content
    signal logoutRequested()
    signal csRequested()

    readonly property real sidebarWidth: container.model.mobile ? 0 : 196

    function toPage(label) {
        container.model.closeOverlay()
        const navigator = container.content.navigatorOf(label)
        if (navigator) navigator.popToFirst()
        container.model.setPageLabel(label)
    }

    Rectangle {
        id: sidebar
        objectName: "sidebar"
        visible: !container.model.mobile
        width: 196
        anchors { left: parent.left; top: parent.top; bottom: parent.bottom }
        color: Scheme.surfaceContainer

        ColumnLayout {
            anchors.fill: parent
            spacing: 0

            Item { Layout.preferredHeight: 10 }
            AppIcon { Layout.alignment: Qt.AlignHCenter }
            Item { Layout.preferredHeight: 8 }
            // The window's font carries the text scale; the brand's second line is 11 px at scale 1.
            Label {
                id: brand
                Layout.alignment: Qt.AlignHCenter
                text: "Marlowen"
                font.weight: 800
                color: Scheme.onSurface
            }
            Label {
                Layout.alignment: Qt.AlignHCenter
                text: "Marlowen"
                font.pixelSize: brand.font.pixelSize > 0 ? Math.round(brand.font.pixelSize * 11 / 14) : 11
                font.letterSpacing: 2
                color: Scheme.primary
            }
            Item { Layout.preferredHeight: 12 }

            Flickable {
                Layout.fillWidth: true
                Layout.fillHeight: true
                contentWidth: width
                contentHeight: rows.implicitHeight
                flickableDirection: Flickable.VerticalFlick
                clip: true
                boundsBehavior: Flickable.StopAtBounds
                ColumnLayout {
                    id: rows
                    width: sidebar.width
                    spacing: 0
                    Repeater {
                        model: container.model.items
                        SidebarNavRow {
                            required property int index
                            required property var model
                            objectName: "nav_" + model.label
                            Layout.fillWidth: true
                            Layout.leftMargin: 8
                            Layout.rightMargin: 8
                            Layout.topMargin: 1
                            Layout.bottomMargin: 1
                            icon: model.icon
                            label: L10n.texts.lookupKey(model.label)
                            // One entry is marked: an open overlay's link (or the shop's row
                            // for the shop) rather than the page under it.
                            selected: container.model.contentOverlay === "none" ? index === container.model.currentIndex
                                                                                  : container.model.contentOverlay === model.label
                            onTapped: container.toPage(model.label)
                        }
                    }
                    Item { Layout.preferredHeight: 8 }
                    Rectangle {
                        objectName: "sidebarDivider"
                        Layout.fillWidth: true; Layout.leftMargin: 12; Layout.rightMargin: 12; Layout.preferredHeight: 1
                        color: Scheme.outlineVariant
                    }
                    Item { Layout.preferredHeight: 8 }
                    SidebarLink {
                        objectName: "link_updateSubscription"
                        icon: "cloud_sync"
                        label: L10n.texts.mwUpdateSubscription
                        onTapped: container.model.updateSubscription()
                    }
                    SidebarLink {
                        objectName: "link_invite"
                        icon: "card_giftcard"
                        label: L10n.texts.mwReferralRewards
                        selected: container.model.contentOverlay === "invite"
                        onTapped: container.model.openOverlay("invite")
                    }
                    SidebarLink {
                        objectName: "link_userCenter"
                        icon: "account_circle"
                        label: L10n.texts.mwUserCenter
                        selected: container.model.contentOverlay === "userCenter"
                        onTapped: container.model.openOverlay("userCenter")
                    }
                    SidebarLink {
                        objectName: "link_notice"
                        icon: "campaign"
                        label: L10n.texts.mwAnnouncements
                        selected: container.model.contentOverlay === "notice"
                        onTapped: container.model.openOverlay("notice")
                    }
                    SidebarLink {
                        objectName: "link_stat"
                        icon: "data_usage"
                        label: L10n.texts.mwDataUsage
                        selected: container.model.contentOverlay === "stat"
                        onTapped: container.model.openOverlay("stat")
                    }
                    SidebarLink {
                        objectName: "link_cs"
                        icon: "support_agent"
                        label: L10n.texts.mwLiveChat
                        selected: container.model.contentOverlay === "cs"
                        onTapped: container.csRequested()
                    }
                    SidebarLink {
                        objectName: "link_update"
                        icon: "system_update"
                        label: container.model.updateVersion !== "" ? L10n.texts.mwNewVersionAvailable(container.model.updateVersion)
                                                                    : L10n.texts.mwCheckForUpdate
                        highlight: container.model.updateVersion !== ""
                        onTapped: container.model.checkForUpdate()
                    }
                    Item { Layout.preferredHeight: 12 }
                }
            }

            Rectangle {
                objectName: "sidebarBottomDivider"
                Layout.fillWidth: true; Layout.leftMargin: 12; Layout.rightMargin: 12; Layout.preferredHeight: 1
                color: Scheme.outlineVariant
            }
            Item { Layout.preferredHeight: 4 }
            SidebarLink {
                objectName: "link_logout"
                icon: "logout"
                label: L10n.texts.mwLogOut
                danger: true
                onTapped: container.logoutRequested()
            }
            Item { Layout.preferredHeight: 10 }
        }
    }

    Item {
        id: contentArea
        objectName: "contentArea"
        anchors { left: sidebar.visible ? sidebar.right : parent.left; right: parent.right; top: parent.top; bottom: parent.bottom }
        clip: true
        onWidthChanged: Qt.callLater(() => container.model.setSideWidth(container.width - contentArea.width))

        // The pages sit in a holder of their own: giving the content area's own
        // list of children the pages would take the overlay out of it.
        Item {
            objectName: "contentHolder"
            anchors.fill: parent
            data: [container.content]
        }

        Loader {
            id: overlay
            objectName: "contentOverlay"
            anchors.fill: parent
            z: 1
            active: container.model.contentOverlay !== "none"
            sourceComponent: ContentOverlayScope {
                onCloseRequested: container.model.closeOverlay()
                // Covers the page below, and keeps its taps and wheel from reaching it.
                Rectangle {
                    anchors.fill: parent
                    color: Scheme.surface
                    MouseArea { anchors.fill: parent; acceptedButtons: Qt.AllButtons; onWheel: wheel => wheel.accepted = true }
                }
                Loader {
                    anchors.fill: parent
                    source: container.model.overlaySource
                }
            }
        }
    }
}
