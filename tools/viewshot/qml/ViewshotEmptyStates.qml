import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantrel.Widgets

// The seven empty states.
Item {
    Rectangle { anchors.fill: parent; color: Scheme.surface }
    GridLayout {
        anchors.fill: parent
        anchors.margins: 8
        columns: 4
        rowSpacing: 0
        columnSpacing: 0
        Repeater {
            model: [
                { label: "No logs", illustration: logPicture },
                { label: "No proxies", illustration: proxyPicture },
                { label: "No data", illustration: dataPicture },
                { label: "No profiles yet", illustration: profilePicture },
                { label: "No scripts yet", illustration: scriptPicture },
                { label: "No rules yet", illustration: rulePicture },
                { label: "No connections", illustration: connectionPicture }
            ]
            NullStatus {
                required property var modelData
                Layout.fillWidth: true
                Layout.fillHeight: true
                label: modelData.label
                illustration: modelData.illustration
            }
        }
    }
    Component { id: logPicture; LogEmptyIllustration {} }
    Component { id: proxyPicture; ProxyEmptyIllustration {} }
    Component { id: dataPicture; DataEmptyIllustration {} }
    Component { id: profilePicture; ProfileEmptyIllustration {} }
    Component { id: scriptPicture; ScriptEmptyIllustration {} }
    Component { id: rulePicture; RuleEmptyIllustration {} }
    Component { id: connectionPicture; ConnectionEmptyIllustration {} }
}
