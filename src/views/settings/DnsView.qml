import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Vantrel.Settings
import Vantrel.Widgets
import Vantrel.L10n

// The DNS page: its body, and a reset of every DNS field after a confirmation.
BaseScaffold {
    id: page
    objectName: "dnsView"
    readonly property alias listView: list
    title: "DNS"
    scrollTarget: list

    // The reset question while it is asked.
    property var resetQuestionShown: null
    function confirmReset() {
        const question = resetQuestion.createObject(page, { title: L10n.texts.reset, text: L10n.texts.resetTip,
                                                             destroyOnClose: true })
        question.answered.connect(confirmed => { if (confirmed) list.settings.reset() })
        question.open()
        resetQuestionShown = question
        return question
    }
    Component { id: resetQuestion; MessageDialog {} }

    actions: [
        ToolButton {
            objectName: "dnsResetButton"
            contentItem: MaterialIcon { name: "replay"; color: Scheme.onSurfaceVariant }
            ToolTip.visible: hovered
            ToolTip.text: L10n.texts.reset
            onClicked: page.confirmReset()
        }
    ]

    DnsListView {
        id: list
        anchors.fill: parent
    }
}
