import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantrel.L10n
import Vantrel.Service
import Vantrel.SupportCenter
import Vantrel.Widgets

// One ticket's conversation with support, the reply box and closing the
// ticket. A closed ticket shows a bar instead of the reply box.
CommonScaffold {
    id: page
    objectName: "ticketDetailPage"
    property string ticketId
    property bool autoLoad: true
    readonly property alias model: detail
    property var shownDialog: null

    appBar: MrwAppBar {
        anchors.fill: parent
        title: detail.title
        Button {
            objectName: "closeTicketButton"
            visible: detail.canClose
            flat: true
            text: L10n.texts.mwCloseTicket
            onClicked: page.askClose()
        }
    }

    MarlowenTicketDetailModel {
        id: detail
        ticketId: page.ticketId
        onLoaded: Qt.callLater(page.scrollToBottom)
    }
    Component.onCompleted: if (page.autoLoad) detail.load()

    function scrollToBottom() { if (messages.count > 0) messages.positionViewAtEnd() }

    function askClose() {
        confirm.open()
        page.shownDialog = confirm
        return confirm
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            BusyIndicator {
                objectName: "ticketLoading"
                anchors.centerIn: parent
                visible: detail.loading
                running: visible
            }
            Label {
                objectName: "noMessages"
                anchors.centerIn: parent
                visible: !detail.loading && detail.messages.count === 0
                text: L10n.texts.mwNoMessages
                textFormat: Text.PlainText
                color: Scheme.onSurfaceVariant
            }
            ListView {
                id: messages
                objectName: "messageList"
                anchors.fill: parent
                anchors.leftMargin: 16
                anchors.rightMargin: 16
                topMargin: 8
                bottomMargin: 8
                visible: !detail.loading && detail.messages.count > 0
                clip: true
                model: detail.messages
                ScrollBar.vertical: CommonScrollBar {}
                delegate: TicketBubble { width: messages.width }
            }
        }

        Rectangle {
            objectName: "ticketClosedBar"
            Layout.fillWidth: true
            visible: detail.closed
            implicitHeight: closedLabel.implicitHeight + 28
            color: Scheme.surfaceContainer
            Label {
                id: closedLabel
                anchors.centerIn: parent
                text: L10n.texts.mwTicketIsClosed
                textFormat: Text.PlainText
                color: Scheme.onSurfaceVariant
            }
        }

        Rectangle {
            objectName: "replyRow"
            Layout.fillWidth: true
            visible: !detail.closed
            implicitHeight: replyLayout.implicitHeight + 20
            color: Scheme.surface
            Rectangle { anchors { left: parent.left; right: parent.right; top: parent.top } height: 1; color: Scheme.outlineVariant }

            RowLayout {
                id: replyLayout
                anchors { left: parent.left; right: parent.right; verticalCenter: parent.verticalCenter; leftMargin: 12; rightMargin: 12 }
                spacing: 8
                ScrollView {
                    Layout.fillWidth: true
                    // One line at least, two at most.
                    Layout.preferredHeight: Math.min(Math.max(field.implicitHeight, lineMetrics.height + 24),
                                                     lineMetrics.height * 2 + 24)
                    TextArea {
                        id: field
                        objectName: "replyField"
                        text: detail.reply.draft
                        onTextChanged: if (detail.reply.draft !== text) detail.reply.draft = text
                        placeholderText: L10n.texts.mwReplyToSupport
                        textFormat: TextEdit.PlainText
                        wrapMode: TextEdit.Wrap
                        font: Theme.bodyMedium
                        topPadding: 10
                        bottomPadding: 10
                        leftPadding: 12
                        rightPadding: 12
                        background: Rectangle {
                            radius: 8
                            color: "transparent"
                            border.width: field.activeFocus ? 2 : 1
                            border.color: field.activeFocus ? Scheme.primary : Scheme.outline
                        }
                    }
                    FontMetrics { id: lineMetrics; font: Theme.bodyMedium }
                }
                RoundButton {
                    objectName: "sendButton"
                    highlighted: true
                    enabled: !detail.reply.loading
                    ToolTip.visible: hovered
                    ToolTip.text: L10n.texts.mwSend
                    contentItem: Item {
                        implicitWidth: 24
                        implicitHeight: 24
                        MaterialIcon {
                            anchors.centerIn: parent
                            visible: !detail.reply.loading
                            name: "send"
                            color: Scheme.onPrimary
                        }
                        BusyIndicator {
                            anchors.centerIn: parent
                            visible: detail.reply.loading
                            running: visible
                            width: 20
                            height: 20
                        }
                    }
                    onClicked: detail.reply.submit()
                }
            }
        }
    }

    Dialog {
        id: confirm
        objectName: "closeTicketDialog"
        parent: Overlay.overlay
        anchors.centerIn: parent
        // Sized as it opens: bound to the page, it would size itself while
        // the page is still being laid out.
        width: 400
        onAboutToShow: width = Math.min(400, Math.max(page.width - 48, 240))
        modal: true
        title: L10n.texts.mwCloseTicket
        // The question wraps to the dialog's width and never sizes it.
        contentItem: Item {
            implicitHeight: question.implicitHeight
            Label {
                id: question
                objectName: "closeTicketQuestion"
                width: parent.width
                text: L10n.texts.mwCloseTicketConfirm
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: Scheme.onSurfaceVariant
            }
        }
        footer: DialogButtonBox {
            Button { objectName: "closeTicketNo"; flat: true; text: L10n.texts.mwCancel; DialogButtonBox.buttonRole: DialogButtonBox.RejectRole }
            Button { objectName: "closeTicketYes"; highlighted: true; text: L10n.texts.mwCloseTicket; DialogButtonBox.buttonRole: DialogButtonBox.AcceptRole }
        }
        onAccepted: detail.close()
    }
}
