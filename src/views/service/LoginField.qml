import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantrel.Widgets

// One field of the sign-in form: its label (with the required mark), the
// text box with its leading icon, and the error the last submit found.
ColumnLayout {
    id: field
    property string label
    property bool required: true
    property string icon
    property alias text: input.text
    property alias placeholderText: input.placeholderText
    property alias echoMode: input.echoMode
    property alias inputMethodHints: input.inputMethodHints
    property alias input: input
    property string error
    default property alias trailing: trailingRow.data
    signal edited(string text)
    signal accepted()

    spacing: 6

    Row {
        objectName: field.objectName + "Label"
        Layout.fillWidth: true
        Label {
            text: field.label
            textFormat: Text.PlainText
            font: Theme.bodySmall
            color: Scheme.onSurfaceVariant
        }
        Label {
            visible: field.required
            text: " *"
            textFormat: Text.PlainText
            font: Theme.bodySmall
            color: Scheme.error
        }
    }
    Rectangle {
        Layout.fillWidth: true
        implicitHeight: 50
        radius: 12
        color: Qt.rgba(Scheme.surfaceContainerHighest.r, Scheme.surfaceContainerHighest.g,
                       Scheme.surfaceContainerHighest.b, 0.4)
        border.width: input.activeFocus ? 2 : 1
        border.color: field.error !== "" ? Scheme.error : input.activeFocus ? Scheme.primary : Scheme.outline
        opacity: field.enabled ? 1 : 0.6

        RowLayout {
            anchors.fill: parent
            anchors.leftMargin: 14
            anchors.rightMargin: 6
            spacing: 10
            MaterialIcon {
                name: field.icon
                size: 20
                color: Scheme.onSurfaceVariant
            }
            TextField {
                id: input
                objectName: field.objectName + "Input"
                Layout.fillWidth: true
                Layout.alignment: Qt.AlignVCenter
                background: null
                leftPadding: 0
                topPadding: 0
                bottomPadding: 0
                font: Theme.bodyLarge
                color: Scheme.onSurface
                placeholderTextColor: Scheme.onSurfaceVariant
                selectByMouse: true
                inputMethodHints: Qt.ImhNoPredictiveText
                onTextEdited: field.edited(text)
                onAccepted: field.accepted()
            }
            RowLayout {
                id: trailingRow
                spacing: 0
            }
        }
    }
    Label {
        objectName: field.objectName + "Error"
        visible: field.error !== ""
        Layout.fillWidth: true
        Layout.leftMargin: 12
        text: field.error
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font: Theme.bodySmall
        color: Scheme.error
    }
}
