import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vantrel.Shell

// Shown instead of the app when start-up failed: the error and its stack
// trace, and a button that copies both.
ApplicationWindow {
    id: window
    objectName: "initErrorScreen"
    width: 1040
    height: 760
    visible: true
    title: "Marlowen marlowen"

    required property string errorText
    required property string stackTrace

    readonly property color errorColor: Material.color(Material.Red)
    readonly property bool darkTheme: Material.theme === Material.Dark

    header: ToolBar {
        Material.background: window.errorColor
        Material.foreground: "white"
        Material.elevation: 0
        Label {
            objectName: "errorTitle"
            anchors.verticalCenter: parent.verticalCenter
            x: 16
            text: "Init Failed"
            font.pixelSize: 20
            color: "white"
        }
    }

    ScrollView {
        anchors.fill: parent
        contentWidth: availableWidth

        ColumnLayout {
            width: parent.width - 32
            x: 16
            spacing: 0

            Item { Layout.preferredHeight: 16 }
            RowLayout {
                Layout.fillWidth: true
                spacing: 12
                Label {
                    text: "\u26A0"
                    font.pixelSize: 32
                    color: window.errorColor
                }
                Label {
                    Layout.fillWidth: true
                    text: "The application encountered a critical error during startup and cannot continue."
                    wrapMode: Text.Wrap
                    font.pixelSize: 16
                    font.weight: Font.Bold
                }
            }
            Item { Layout.preferredHeight: 24 }
            Label {
                objectName: "errorDetailsLabel"
                text: "Error Details:"
                font.pixelSize: 15
                font.weight: Font.Bold
                bottomPadding: 8
            }
            Rectangle {
                Layout.fillWidth: true
                implicitHeight: errorEdit.implicitHeight + 24
                radius: 8
                color: Qt.rgba(window.errorColor.r, window.errorColor.g, window.errorColor.b, 0.15)
                border.color: Qt.rgba(window.errorColor.r, window.errorColor.g, window.errorColor.b, 0.5)
                TextEdit {
                    id: errorEdit
                    objectName: "errorText"
                    anchors.fill: parent
                    anchors.margins: 12
                    readOnly: true
                    selectByMouse: true
                    wrapMode: TextEdit.Wrap
                    textFormat: TextEdit.PlainText
                    text: window.errorText
                    font.weight: Font.DemiBold
                    color: window.darkTheme ? "#ffb4ab" : "#410002"
                }
            }
            Item { Layout.preferredHeight: 24 }
            Label {
                objectName: "stackTraceLabel"
                text: "Stack Trace:"
                font.pixelSize: 15
                font.weight: Font.Bold
                bottomPadding: 8
            }
            Rectangle {
                Layout.fillWidth: true
                implicitHeight: stackEdit.implicitHeight + 24
                radius: 8
                color: window.darkTheme ? "#212121" : "#eeeeee"
                border.color: Qt.rgba(0.62, 0.62, 0.62, 0.5)
                TextEdit {
                    id: stackEdit
                    objectName: "stackTrace"
                    anchors.fill: parent
                    anchors.margins: 12
                    readOnly: true
                    selectByMouse: true
                    wrapMode: TextEdit.WrapAnywhere
                    textFormat: TextEdit.PlainText
                    text: window.stackTrace
                    font.family: "monospace"
                    font.pixelSize: 12
                    color: window.Material.foreground
                }
            }
            Item { Layout.preferredHeight: 80 }
        }
    }

    RoundButton {
        objectName: "copyDetails"
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 16
        text: "\u2398  Copy Details"
        radius: 16
        padding: 16
        Material.background: window.errorColor
        Material.foreground: "white"
        onClicked: {
            Shell.copyText("=== ERROR ===\n" + window.errorText + "\n\n=== STACK TRACE ===\n" + window.stackTrace)
            snackBar.open()
        }
    }

    Popup {
        id: snackBar
        objectName: "snackBar"
        x: 16
        y: window.contentItem.height - height - 16
        closePolicy: Popup.NoAutoClose
        Label {
            text: "Error details copied to clipboard"
            color: "white"
        }
        background: Rectangle { color: "#323232"; radius: 4 }
        onOpened: closeTimer.restart()
        Timer {
            id: closeTimer
            interval: 2000
            onTriggered: snackBar.close()
        }
    }
}
