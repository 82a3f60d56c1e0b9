import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vantrel.Account
import Vantrel.L10n
import Vantrel.Pages
import Vantrel.Service
import Vantrel.Widgets

// The account page: who is signed in and on which plan, the balance, data
// left and expiry, then the account's actions.
CommonScaffold {
    id: page
    objectName: "userCenterPage"
    readonly property alias model: center
    appBar: MrwAppBar { anchors.fill: parent; title: L10n.texts.mwUserCenter }

    UserCenterModel {
        id: center
        onSignedOut: BaseNavigator.maybePop(page)
    }

    Component { id: questionDialog; MessageDialog {} }
    Component { id: passwordDialog; ChangePasswordDialog {} }
    Component { id: invitePage; MarlowenInvitePage {} }

    // The dialog the page opened last, until it is gone.
    property var shownDialog: null
    function show(component, properties) {
        properties.destroyOnClose = true
        const dialog = component.createObject(page, properties)
        dialog.open()
        page.shownDialog = dialog
        return dialog
    }
    function askReset() {
        const dialog = show(questionDialog, { title: L10n.texts.mwResetSubscription,
                                              text: L10n.texts.mwResetSubscriptionConfirm,
                                              cancelText: L10n.texts.mwCancel, confirmText: L10n.texts.mwReset })
        dialog.answered.connect(answer => { if (answer === true) center.resetSubscription() })
        return dialog
    }
    function askPassword() {
        const dialog = show(passwordDialog, { check: (next, confirmation) => center.passwordErrors(next, confirmation) })
        dialog.submitted.connect((current, next, confirmation) => center.changePassword(current, next, confirmation))
        return dialog
    }
    function askSignOut() {
        const dialog = show(questionDialog, { title: L10n.texts.mwSignOut, text: L10n.texts.mwSignOutConfirm,
                                              cancelText: L10n.texts.mwCancel, confirmText: L10n.texts.mwExit })
        dialog.answered.connect(answer => { if (answer === true) center.signOut() })
        return dialog
    }
    function openInvites() { return BaseNavigator.push(page, invitePage) }
    // By its address: the orders page lives in the shop's module.
    function openOrders() {
        const orders = ComponentCache.of("qrc:/Vantrel/Shop/MarlowenOrdersPage.qml")
        return orders.status === Component.Ready ? BaseNavigator.push(page, orders) : null
    }

    component MiniCard: Rectangle {
        id: mini
        property string icon
        property string value
        property string caption
        Layout.fillWidth: true
        Layout.preferredWidth: 1
        implicitHeight: miniColumn.implicitHeight + 24
        radius: 14
        color: Scheme.surfaceContainer
        ColumnLayout {
            id: miniColumn
            anchors { left: parent.left; right: parent.right; verticalCenter: parent.verticalCenter; margins: 12 }
            spacing: 4
            MaterialIcon { name: mini.icon; color: Scheme.primary; size: 22 }
            Label {
                objectName: "miniValue"
                Layout.fillWidth: true
                text: mini.value
                textFormat: Text.PlainText
                font.family: Theme.titleMedium.family
                font.pixelSize: Theme.titleMedium.pixelSize
                font.weight: Font.Bold
                color: Scheme.onSurface
                fontSizeMode: Text.HorizontalFit
                minimumPixelSize: 9
                maximumLineCount: 1
            }
            Label {
                Layout.fillWidth: true
                text: mini.caption
                textFormat: Text.PlainText
                font: Theme.bodySmall
                color: Scheme.onSurfaceVariant
                elide: Text.ElideRight
            }
        }
    }

    component ActionTile: ListItem {
        id: tile
        property string icon
        property bool danger: false
        width: parent ? parent.width : 0
        titleColor: danger ? Scheme.error : Scheme.onSurface
        leading: MaterialIcon { name: tile.icon; color: tile.danger ? Scheme.error : Scheme.primary }
        trailing: MaterialIcon { name: "chevron_right"; color: Scheme.onSurfaceVariant }
    }

    Flickable {
        id: list
        objectName: "userCenterList"
        anchors.fill: parent
        contentHeight: column.implicitHeight + 32
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: CommonScrollBar {}

        ColumnLayout {
            id: column
            width: Math.min(list.width, 720)
            x: (list.width - width) / 2
            y: 8
            spacing: 12

            Rectangle {
                objectName: "userCenterHeader"
                Layout.fillWidth: true
                Layout.leftMargin: 16
                Layout.rightMargin: 16
                implicitHeight: headerRow.implicitHeight + 32
                radius: 20
                color: Qt.rgba(Scheme.primary.r, Scheme.primary.g, Scheme.primary.b, Scheme.dark ? 0.16 : 0.10)
                RowLayout {
                    id: headerRow
                    anchors { left: parent.left; right: parent.right; verticalCenter: parent.verticalCenter; margins: 16 }
                    spacing: 14
                    Rectangle {
                        Layout.preferredWidth: 52
                        Layout.preferredHeight: 52
                        radius: 26
                        color: Scheme.primary
                        MaterialIcon { anchors.centerIn: parent; name: "person"; color: Scheme.onPrimary; size: 28 }
                    }
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 2
                        Label {
                            objectName: "userCenterEmail"
                            Layout.fillWidth: true
                            text: center.title
                            textFormat: Text.PlainText
                            font.family: Theme.titleMedium.family
                            font.pixelSize: Theme.titleMedium.pixelSize
                            font.weight: Font.Bold
                            color: Scheme.onSurface
                            elide: Text.ElideRight
                            maximumLineCount: 1
                        }
                        Label {
                            objectName: "userCenterPlan"
                            Layout.fillWidth: true
                            text: center.planLine
                            textFormat: Text.PlainText
                            font: Theme.bodyMedium
                            color: Scheme.onSurfaceVariant
                            elide: Text.ElideRight
                        }
                    }
                }
            }

            RowLayout {
                Layout.fillWidth: true
                Layout.leftMargin: 16
                Layout.rightMargin: 16
                spacing: 10
                MiniCard {
                    objectName: "balanceCard"
                    icon: "account_balance_wallet"
                    value: center.balance
                    caption: L10n.texts.mwAccountBalance
                }
                MiniCard {
                    objectName: "dataLeftCard"
                    icon: "data_usage"
                    value: center.dataLeft
                    caption: L10n.texts.mwRemainingData
                }
                MiniCard {
                    objectName: "expiryCard"
                    icon: "calendar_month"
                    value: center.expiry
                    caption: L10n.texts.mwExpiryDate
                }
            }

            Column {
                Layout.fillWidth: true
                ActionTile {
                    objectName: "shopTile"
                    icon: "storefront"
                    title: L10n.texts.mwBuyOrRenewPlan
                    onTapped: MarlowenShop.open(page)
                }
                ActionTile {
                    objectName: "ordersTile"
                    icon: "receipt_long"
                    title: L10n.texts.mwMyOrders
                    onTapped: page.openOrders()
                }
                ActionTile {
                    objectName: "inviteTile"
                    icon: "card_giftcard"
                    title: L10n.texts.mwReferralRewards
                    onTapped: page.openInvites()
                }
                MenuSeparator { width: parent.width; leftPadding: 16; rightPadding: 16 }
                ActionTile {
                    objectName: "resetTile"
                    icon: "lock_reset"
                    title: L10n.texts.mwResetSubscription
                    onTapped: page.askReset()
                }
                ActionTile {
                    objectName: "passwordTile"
                    icon: "password"
                    title: L10n.texts.mwChangePassword
                    onTapped: page.askPassword()
                }
                MenuSeparator { width: parent.width; leftPadding: 16; rightPadding: 16 }
                ActionTile {
                    objectName: "signOutTile"
                    icon: "logout"
                    danger: true
                    title: L10n.texts.mwSignOut
                    onTapped: page.askSignOut()
                }
            }
        }
    }
}
