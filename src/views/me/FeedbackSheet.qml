import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantrel.L10n
import Vantrel.Widgets
import Vantrel.Me

// "Report an issue / upload logs": the user's message goes to support with
// the version and the newest log lines. It closes only once the service
// took it; a failure keeps the text.
AdaptiveSheetScaffold {
    id: sheet
    objectName: "feedbackSheet"
    title: L10n.texts.mwReportIssueUploadLogs
    readonly property alias form: feedback

    FeedbackForm {
        id: feedback
        onSent: sheet.closeSheet(true)
    }

    ScrollView {
        id: scroll
        anchors.fill: parent
        contentWidth: availableWidth

        ColumnLayout {
            x: 16
            width: scroll.availableWidth - 32
            spacing: 16

            Label {
                Layout.fillWidth: true
                Layout.topMargin: 8
                text: L10n.texts.mwFeedbackHint
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font: Theme.bodyMedium
                color: Scheme.onSurfaceVariant
            }

            ScrollView {
                id: fieldScroll
                Layout.fillWidth: true
                // Three to six lines; longer text scrolls inside.
                readonly property real lineHeight: messageField.font.pixelSize * 1.45
                Layout.preferredHeight: Math.min(Math.max(messageField.implicitHeight, lineHeight * 3 + 24),
                                                 lineHeight * 6 + 24)
                TextArea {
                    id: messageField
                    objectName: "feedbackField"
                    placeholderText: L10n.texts.mwFeedbackPlaceholder
                    wrapMode: TextEdit.Wrap
                    textFormat: TextEdit.PlainText
                    text: feedback.text
                    onTextChanged: if (text !== feedback.text) feedback.text = text
                    background: Rectangle {
                        radius: 4
                        color: "transparent"
                        border.width: messageField.activeFocus ? 2 : 1
                        border.color: messageField.activeFocus ? Scheme.primary : Scheme.outline
                    }
                }
            }

            Button {
                id: sendButton
                objectName: "feedbackSend"
                Layout.fillWidth: true
                Layout.bottomMargin: 16
                enabled: !feedback.submitting
                highlighted: true
                onClicked: feedback.submit()
                contentItem: RowLayout {
                    spacing: 8
                    Item { Layout.fillWidth: true }
                    BusyIndicator {
                        visible: feedback.submitting
                        running: visible
                        implicitWidth: 18
                        implicitHeight: 18
                        padding: 0
                    }
                    MaterialIcon {
                        visible: !feedback.submitting
                        name: "send"
                        size: 18
                        color: sendButton.enabled ? Scheme.onPrimary : Scheme.onSurfaceVariant
                    }
                    Label {
                        text: feedback.submitting ? L10n.texts.mwSubmitting : L10n.texts.mwSubmitToSupport
                        textFormat: Text.PlainText
                        font: Theme.labelLarge
                        color: sendButton.enabled ? Scheme.onPrimary : Scheme.onSurfaceVariant
                    }
                    Item { Layout.fillWidth: true }
                }
            }
        }
    }
}
