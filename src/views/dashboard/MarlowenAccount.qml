import QtQuick
import Vantrel.Dashboard
import QtQuick.Controls
import QtQuick.Layouts
import Vantrel.Widgets
import Vantrel.L10n
import Vantrel.Pages

// The signed-in account: avatar, e-mail, plan, expiry, data left and the
// shop pill; red once the plan expired or its data is used up.
CommonCard {
    id: card
    objectName: "marlowenAccount"
    readonly property color red: "#EF4444"
    readonly property color secondary: Qt.rgba(Scheme.onSurfaceVariant.r, Scheme.onSurfaceVariant.g,
                                               Scheme.onSurfaceVariant.b, 0.8)
    readonly property color accent: account.warning ? red : Scheme.primary
    readonly property alias model: account
    property Component userCenterPage: null

    MarlowenAccountModel { id: account }

    onPressed: {
        const width = card.Window.window ? card.Window.window.width : 0
        if (account.openUserCenter(width))
            BaseNavigator.push(card, card.userCenterPage
                                     || ComponentCache.of("qrc:/Vantrel/Account/MarlowenUserCenterPage.qml"))
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: Theme.mAp(16)
        spacing: 0

        RowLayout {
            Layout.fillWidth: true
            spacing: 10
            Avatar {
                id: avatar
                objectName: "accountAvatar"
                source: account.avatarSource(account.avatarId)
                Layout.preferredWidth: 40
                Layout.preferredHeight: 40
                MouseArea { anchors.fill: parent; onClicked: card.showAvatarPicker() }
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 0
                Label {
                    objectName: "accountName"
                    Layout.fillWidth: true
                    text: account.name
                    textFormat: Text.PlainText
                    font: Theme.titleSmall
                    elide: Text.ElideRight
                    maximumLineCount: 1
                }
                Label {
                    objectName: "accountPlan"
                    Layout.fillWidth: true
                    text: account.planLine
                    textFormat: Text.PlainText
                    font: Theme.bodySmall
                    color: account.planLineRed ? card.red : card.secondary
                    elide: Text.ElideRight
                    maximumLineCount: 1
                }
            }
        }

        Item { Layout.fillHeight: true }

        Label {
            objectName: "accountNoUser"
            visible: !account.hasUser
            Layout.fillWidth: true
            text: account.noUserLine
            textFormat: Text.PlainText
            font: Theme.bodyMedium
            color: card.secondary
            elide: Text.ElideRight
        }

        RowLayout {
            visible: account.hasUser
            Layout.fillWidth: true
            spacing: 6
            Label {
                objectName: "accountRemain"
                Layout.alignment: Qt.AlignBottom
                Layout.maximumWidth: implicitWidth
                Layout.fillWidth: true
                text: account.remain
                textFormat: Text.PlainText
                font.family: Theme.headlineSmall.family
                font.pixelSize: Theme.headlineSmall.pixelSize
                font.weight: Font.Bold
                fontSizeMode: Text.HorizontalFit
                minimumPixelSize: 10
                color: card.accent
            }
            Label {
                objectName: "accountRemainNote"
                Layout.alignment: Qt.AlignBottom
                Layout.bottomMargin: 3
                Layout.fillWidth: true
                text: account.remainNote
                textFormat: Text.PlainText
                font: Theme.bodySmall
                color: account.warning ? card.red : card.secondary
                elide: Text.ElideRight
            }
            Rectangle {
                objectName: "accountShopPill"
                Layout.alignment: Qt.AlignBottom
                implicitWidth: pillText.implicitWidth + 24
                implicitHeight: pillText.implicitHeight + 12
                radius: 20
                color: Qt.rgba(card.accent.r, card.accent.g, card.accent.b, 0.12)
                Behavior on color { ColorAnimation { duration: 200 } }
                Label {
                    id: pillText
                    anchors.centerIn: parent
                    text: L10n.texts.mwBuyRenewShort
                    textFormat: Text.PlainText
                    font.family: Theme.labelSmall.family
                    font.pixelSize: Theme.labelSmall.pixelSize
                    font.weight: Font.DemiBold
                    color: card.accent
                }
                MouseArea { objectName: "accountShopTap"; anchors.fill: parent; onClicked: MarlowenShop.open(card) }
            }
        }
        Item { visible: account.hasUser; Layout.preferredHeight: 6 }
        ProgressBar {
            objectName: "accountProgress"
            visible: account.hasUser
            Layout.fillWidth: true
            Layout.preferredHeight: 6
            value: account.remainRatio
            background: Rectangle {
                implicitHeight: 6
                radius: 4
                color: Scheme.surfaceContainerHighest
            }
            contentItem: Item {
                implicitHeight: 6
                Rectangle {
                    width: parent.width * account.remainRatio
                    height: parent.height
                    radius: 4
                    color: card.accent
                }
            }
        }
    }

    // A modal bottom sheet over the navigator, whatever the layout.
    function showAvatarPicker() {
        const navigator = BaseNavigator.of(card)
        if (!navigator) return null
        return navigator.showSheet(BaseNavigator.bottomSheet, { content: avatarPicker, properties: { account: account } })
    }
    Component { id: avatarPicker; AvatarPicker {} }
}
