import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vantrel.L10n
import Vantrel.Shell
import Vantrel.Widgets

// Shown instead of the app when start-up failed. A broken database is said in
// plain words, with the way out (move it aside and start with an empty one);
// any other error shows its text and stack trace. Copy Details copies both.
ApplicationWindow {
    id: window
    objectName: "initErrorScreen"
    width: 1040
    height: 760
    visible: true
    title: "Marlowen marlowen"

    required property string errorText
    required property string stackTrace
    property bool brokenDatabase: false
    // StartUpRecovery: moves the database aside when asked (broken database only).
    property QtObject recovery: null
    // ScreenNotice: how long "copied" stays, on the wall clock.
    required property QtObject notice

    readonly property bool darkTheme: Material.theme === Material.Dark
    readonly property color errorColor: darkTheme ? "#f2b8b5" : "#b3261e"
    readonly property color textOnError: darkTheme ? "#601410" : "#ffffff"
    readonly property color errorContainer: darkTheme ? "#8c1d18" : "#f9dedc"
    readonly property color errorContainerText: darkTheme ? "#f9dedc" : "#410e0b"

    header: ToolBar {
        Material.background: window.errorColor
        Material.foreground: window.textOnError
        Material.elevation: 0
        Label {
            objectName: "errorTitle"
            anchors.verticalCenter: parent.verticalCenter
            x: 16
            text: "Init Failed"
            font.pixelSize: 20
            color: window.textOnError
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
                MaterialIcon {
                    objectName: "errorIcon"
                    Layout.alignment: Qt.AlignTop
                    name: "report_problem"
                    size: 32
                    color: window.errorColor
                }
                Label {
                    objectName: "headline"
                    Layout.fillWidth: true
                    Layout.alignment: Qt.AlignTop
                    // The first line stands level with the icon, however many follow.
                    topPadding: Math.max(0, (32 - headlineMetrics.height) / 2)
                    FontMetrics { id: headlineMetrics; font.pixelSize: 16; font.weight: Font.Bold }
                    text: window.brokenDatabase
                          ? L10n.texts.databaseBroken
                          : "The application encountered a critical error during startup and cannot continue."
                    wrapMode: Text.Wrap
                    font.pixelSize: 16
                    font.weight: Font.Bold
                }
            }

            // A broken database: what is wrong and what the user can do.
            ColumnLayout {
                visible: window.brokenDatabase
                Layout.fillWidth: true
                Layout.leftMargin: 44
                Layout.topMargin: 12
                spacing: 16
                Label {
                    objectName: "explanation"
                    Layout.fillWidth: true
                    text: L10n.texts.databaseBrokenDesc
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font.pixelSize: 14
                    lineHeight: 1.3
                }
                Label {
                    objectName: "moveFailure"
                    Layout.fillWidth: true
                    visible: text !== ""
                    text: window.recovery && window.recovery.failure !== ""
                          ? L10n.texts.databaseMoveFailed(window.recovery.failure) : ""
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    color: window.errorColor
                }
                Button {
                    id: moveButton
                    objectName: "moveAside"
                    text: L10n.texts.moveAsideAndStart
                    highlighted: true
                    enabled: window.recovery !== null && !window.recovery.busy
                    Material.accent: window.errorColor
                    contentItem: Label {
                        text: moveButton.text
                        font: moveButton.font
                        color: window.textOnError
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                    }
                    onClicked: window.recovery.moveAside()
                }
            }

            // Any other error: its text and its stack trace.
            ColumnLayout {
                visible: !window.brokenDatabase
                Layout.fillWidth: true
                spacing: 0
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
                    color: Qt.rgba(window.errorContainer.r, window.errorContainer.g, window.errorContainer.b, 0.5)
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
                        color: window.errorContainerText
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
            }
            // Room below the text, so the floating button never covers its end.
            Item { Layout.preferredHeight: 80 }
        }
    }

    RoundButton {
        id: copyButton
        objectName: "copyDetails"
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 16
        text: "Copy Details"
        radius: 16
        leftPadding: 16
        rightPadding: 20
        topPadding: 16
        bottomPadding: 16
        Material.background: window.errorColor
        Material.foreground: window.textOnError
        contentItem: Row {
            spacing: 12
            MaterialIcon {
                objectName: "copyIcon"
                anchors.verticalCenter: parent.verticalCenter
                name: "content_copy"
                size: 20
                color: window.textOnError
            }
            Label {
                anchors.verticalCenter: parent.verticalCenter
                text: copyButton.text
                font.pixelSize: 14
                font.weight: Font.Medium
                color: window.textOnError
            }
        }
        onClicked: {
            Shell.copyText("=== ERROR ===\n" + window.errorText + "\n\n=== STACK TRACE ===\n" + window.stackTrace)
            window.notice.show()
        }
    }

    Popup {
        id: snackBar
        objectName: "snackBar"
        x: 16
        y: window.contentItem.height - height - 16
        closePolicy: Popup.NoAutoClose
        visible: window.notice.shown
        Label {
            text: "Error details copied to clipboard"
            color: "white"
        }
        background: Rectangle { color: "#323232"; radius: 4 }
    }
}
