import QtQuick
import QtQuick.Controls
import Vantrel.Widgets

// A map entry opened for editing: both fields filled, the value long
// enough to wrap over its three lines.
Item {
    Rectangle { anchors.fill: parent; color: Scheme.surface }
    AddDialog {
        title: "Edit"
        hasKey: true
        keyLabel: "Key"
        valueLabel: "Value"
        keyValue: "+.internal.example.com"
        valueValue: "https://dns.example.net/dns-query#policy, https://doh.example.org/dns-query, tls://1.1.1.1:853, 223.5.5.5"
        Component.onCompleted: Qt.callLater(open)
    }
}
