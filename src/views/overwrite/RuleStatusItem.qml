import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantrel.Widgets
import Vantrel.Overwrite

// One global rule's line and its switch for this profile.
Item {
    id: row
    property string line
    property bool on: true
    property string position: "startAndEnd"
    signal changed(bool value)

    CommonCard {
        anchors.fill: parent
        type: "filled"
        topRadius: ListGeometry.roundsTop(row.position) ? 24 : 0
        bottomRadius: ListGeometry.roundsBottom(row.position) ? 24 : 0
        onPressed: row.changed(!row.on)
        RowLayout {
            anchors { fill: parent; leftMargin: 16; rightMargin: 8 }
            spacing: 8
            Label {
                id: lineLabel
                objectName: "ruleLine"
                Layout.fillWidth: true
                text: row.line
                textFormat: Text.PlainText
                wrapMode: Text.WrapAnywhere
                maximumLineCount: 2
                elide: Text.ElideRight
                font: RuleLook.mono(Theme.bodyMedium)
                color: Scheme.onSurface
                ToolTip.visible: truncated && lineHover.hovered
                ToolTip.text: text
                HoverHandler { id: lineHover }
            }
            Switch {
                objectName: "ruleSwitch"
                checked: row.on
                onToggled: row.changed(checked)
            }
        }
    }
}
