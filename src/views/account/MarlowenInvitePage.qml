import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vantrel.Account
import Vantrel.L10n
import Vantrel.Service
import Vantrel.Widgets

// The referral page: commission and invited users, moving commission, the
// referral code and link to share.
CommonScaffold {
    id: page
    objectName: "invitePage"
    readonly property alias model: invites
    appBar: MrwAppBar {
        anchors.fill: parent
        title: L10n.texts.mwReferralRewards
        ToolButton {
            objectName: "inviteRefresh"
            enabled: !invites.loading
            contentItem: MaterialIcon { name: "refresh"; color: Scheme.onSurfaceVariant; opacity: parent.enabled ? 1 : 0.38 }
            ToolTip.visible: hovered
            ToolTip.text: L10n.texts.mwRefresh
            onClicked: invites.load()
        }
    }

    InviteModel { id: invites }
    Component.onCompleted: invites.load()

    Component { id: transferDialog; TransferDialog {} }
    Component { id: withdrawDialog; WithdrawDialog {} }

    property var shownDialog: null
    function show(component, properties) {
        properties.destroyOnClose = true
        const dialog = component.createObject(page, properties)
        dialog.open()
        page.shownDialog = dialog
        return dialog
    }
    function askTransfer() {
        const dialog = show(transferDialog, { available: invites.commission, prefill: invites.transferPrefill })
        dialog.submitted.connect(amount => invites.transfer(amount))
        return dialog
    }
    function askWithdraw() {
        const dialog = show(withdrawDialog, { available: invites.commission })
        dialog.submitted.connect((account, method) => invites.withdraw(account, method))
        return dialog
    }

    component FigureCard: Rectangle {
        id: figure
        property string icon
        property color accent
        property string caption
        property string value
        Layout.fillWidth: true
        Layout.preferredWidth: 1
        implicitHeight: figureColumn.implicitHeight + 28
        radius: 16
        color: Qt.rgba(accent.r, accent.g, accent.b, Scheme.dark ? 0.16 : 0.10)
        ColumnLayout {
            id: figureColumn
            anchors { left: parent.left; right: parent.right; verticalCenter: parent.verticalCenter; margins: 14 }
            spacing: 6
            RowLayout {
                spacing: 6
                MaterialIcon { name: figure.icon; color: figure.accent; size: 20 }
                Label {
                    Layout.fillWidth: true
                    text: figure.caption
                    textFormat: Text.PlainText
                    font: Theme.bodySmall
                    color: Scheme.onSurfaceVariant
                    elide: Text.ElideRight
                }
            }
            Label {
                objectName: "figureValue"
                Layout.fillWidth: true
                text: figure.value
                textFormat: Text.PlainText
                font.family: Theme.headlineSmall.family
                font.pixelSize: Theme.headlineSmall.pixelSize
                font.weight: Font.Bold
                color: figure.accent
                fontSizeMode: Text.HorizontalFit
                minimumPixelSize: 10
                maximumLineCount: 1
            }
        }
    }

    // A button's icon and label from the icon font.
    component IconLabel: Row {
        property string icon
        property string text
        property color color
        spacing: 6
        MaterialIcon { name: parent.icon; color: parent.color; size: 18; anchors.verticalCenter: parent.verticalCenter }
        Label {
            anchors.verticalCenter: parent.verticalCenter
            text: parent.text
            textFormat: Text.PlainText
            font: Theme.labelLarge
            color: parent.color
            elide: Text.ElideRight
        }
    }

    // The page's filled and outlined buttons: one shape, a 40 px pill, so
    // the two side by side line up.
    component PillButton: Button {
        id: pill
        property bool outlined: false
        property string iconName
        readonly property color ink: !enabled ? Qt.rgba(Scheme.onSurface.r, Scheme.onSurface.g, Scheme.onSurface.b, 0.38)
                                              : outlined ? Scheme.primary : Scheme.onPrimary
        topInset: 0
        bottomInset: 0
        leftInset: 0
        rightInset: 0
        padding: 0
        horizontalPadding: 16
        implicitHeight: 40
        contentItem: Item {
            implicitWidth: pillLabel.implicitWidth
            implicitHeight: pillLabel.implicitHeight
            IconLabel {
                id: pillLabel
                anchors.centerIn: parent
                width: Math.min(implicitWidth, parent.width)
                icon: pill.iconName
                text: pill.text
                color: pill.ink
            }
        }
        background: Rectangle {
            objectName: "pillBackground"
            implicitHeight: 40
            radius: 20
            color: pill.outlined ? "transparent"
                                 : !pill.enabled ? Qt.rgba(Scheme.onSurface.r, Scheme.onSurface.g, Scheme.onSurface.b, 0.12)
                                 : pill.down ? Qt.darker(Scheme.primary, 1.1) : Scheme.primary
            border.width: pill.outlined ? 1 : 0
            border.color: pill.enabled ? Scheme.outline : Qt.rgba(Scheme.onSurface.r, Scheme.onSurface.g, Scheme.onSurface.b, 0.12)
        }
    }

    component Heading: Label {
        Layout.fillWidth: true
        Layout.topMargin: 8
        textFormat: Text.PlainText
        font: Theme.titleSmall
        color: Scheme.onSurface
    }

    BusyIndicator {
        objectName: "inviteLoading"
        anchors.centerIn: parent
        visible: invites.loading
        running: visible
    }

    Label {
        objectName: "inviteError"
        anchors.centerIn: parent
        width: parent.width - 48
        visible: !invites.loading && invites.errorText !== "" && !invites.hasData
        text: invites.errorText
        textFormat: Text.PlainText
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        color: Scheme.onSurfaceVariant
    }

    Flickable {
        id: list
        objectName: "inviteList"
        anchors.fill: parent
        visible: !invites.loading && invites.hasData
        contentHeight: column.implicitHeight + 32
        clip: true
        boundsBehavior: Flickable.DragOverBounds
        ScrollBar.vertical: CommonScrollBar {}
        // Pull to refresh.
        onDragEnded: if (contentY < -64 && !invites.loading) invites.load()

        ColumnLayout {
            id: column
            width: Math.min(list.width, 720) - 32
            x: (list.width - width) / 2
            y: 12
            spacing: 12

            RowLayout {
                Layout.fillWidth: true
                spacing: 10
                FigureCard {
                    objectName: "commissionCard"
                    icon: "savings"
                    accent: Scheme.primary
                    caption: L10n.texts.mwAvailableCommission
                    value: invites.commission
                }
                FigureCard {
                    objectName: "invitedCard"
                    icon: "group"
                    accent: Scheme.tertiary
                    caption: L10n.texts.mwInvited
                    value: invites.invited
                }
            }

            RowLayout {
                Layout.fillWidth: true
                spacing: 10
                PillButton {
                    objectName: "transferButton"
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    enabled: invites.canMoveMoney
                    iconName: "swap_horiz"
                    text: L10n.texts.mwTransferToBalance
                    onClicked: page.askTransfer()
                }
                PillButton {
                    objectName: "withdrawButton"
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    outlined: true
                    enabled: invites.canMoveMoney
                    iconName: "account_balance"
                    text: L10n.texts.mwWithdraw
                    onClicked: page.askWithdraw()
                }
            }

            Heading { text: L10n.texts.mwMyReferralCode }
            Rectangle {
                objectName: "codeCard"
                Layout.fillWidth: true
                implicitHeight: codeRow.implicitHeight + 28
                radius: 16
                color: Qt.rgba(Scheme.primary.r, Scheme.primary.g, Scheme.primary.b, Scheme.dark ? 0.16 : 0.08)
                RowLayout {
                    id: codeRow
                    anchors { left: parent.left; right: parent.right; verticalCenter: parent.verticalCenter; margins: 16 }
                    Label {
                        objectName: "inviteCode"
                        Layout.fillWidth: true
                        text: invites.code
                        textFormat: Text.PlainText
                        font.family: Theme.headlineSmall.family
                        font.pixelSize: Theme.headlineSmall.pixelSize
                        font.weight: Font.Bold
                        font.letterSpacing: 2
                        color: Scheme.onSurface
                        elide: Text.ElideRight
                    }
                    Button {
                        objectName: "copyCodeButton"
                        visible: invites.hasCode
                        flat: true
                        text: L10n.texts.mwCopy
                        contentItem: Item {
                            implicitWidth: iconLabel3.implicitWidth
                            implicitHeight: iconLabel3.implicitHeight
                            IconLabel { id: iconLabel3; anchors.centerIn: parent; icon: "content_copy"; text: L10n.texts.mwCopy; color: Scheme.primary }
                        }
                        onClicked: invites.copy(invites.code, L10n.texts.mwReferralCode)
                    }
                }
            }

            Heading { text: L10n.texts.mwReferralLink }
            Rectangle {
                objectName: "linkCard"
                Layout.fillWidth: true
                implicitHeight: linkColumn.implicitHeight + 28
                radius: 16
                color: Scheme.surfaceContainer
                ColumnLayout {
                    id: linkColumn
                    anchors { left: parent.left; right: parent.right; verticalCenter: parent.verticalCenter; margins: 14 }
                    spacing: 10
                    TextEdit {
                        objectName: "inviteLink"
                        Layout.fillWidth: true
                        readOnly: true
                        selectByMouse: true
                        text: invites.link !== "" ? invites.link : "—"
                        textFormat: TextEdit.PlainText
                        wrapMode: TextEdit.WrapAnywhere
                        font: Theme.bodyMedium
                        color: Scheme.onSurface
                        selectionColor: Scheme.primary
                        selectedTextColor: Scheme.onPrimary
                        // At most two lines.
                        Layout.maximumHeight: Math.ceil(fontMetrics.lineSpacing * 2)
                        clip: true
                        FontMetrics { id: fontMetrics; font: Theme.bodyMedium }
                    }
                    PillButton {
                        objectName: "copyLinkButton"
                        Layout.fillWidth: true
                        enabled: invites.link !== ""
                        iconName: "link"
                        text: L10n.texts.mwCopyReferralLink
                        onClicked: invites.copy(invites.link, L10n.texts.mwReferralLink)
                    }
                }
            }

            Label {
                Layout.fillWidth: true
                Layout.topMargin: 4
                text: L10n.texts.mwReferralExplain
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font: Theme.bodySmall
                color: Scheme.onSurfaceVariant
            }
        }
    }
}
