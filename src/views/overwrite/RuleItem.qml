import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantrel.Widgets
import Vantrel.Overwrite

// One rule: its type, its content (the rule set of a RULE-SET rule) and its
// target (the sub-rule of a SUB-RULE rule) coloured by its status; an
// invalid rule is marked and says why behind its info button.
Item {
    id: row
    property string typeName
    property string contentText
    property string targetText
    property bool hasTarget: true
    property bool invalid: false
    property string tone: "invalid"
    property string infoMessage
    property bool isSelected: false
    property bool isEditing: false
    property string position: "startAndEnd"
    property bool pressable: true
    signal selected()
    signal edit()

    readonly property color toneColor: RuleLook.toneColor(tone, Scheme.primary, Scheme.tertiary, Scheme.error)

    CommonCard {
        id: card
        anchors.fill: parent
        type: "filled"
        isSelected: row.isSelected
        isWarning: row.invalid
        pressable: row.pressable
        topRadius: ListGeometry.roundsTop(row.position) ? 24 : 0
        bottomRadius: ListGeometry.roundsBottom(row.position) ? 24 : 0
        onPressed: row.isEditing ? row.selected() : row.edit()

        RowLayout {
            anchors { fill: parent; leftMargin: 16 }
            spacing: 8
            Column {
                Layout.fillWidth: true
                Layout.alignment: Qt.AlignVCenter
                Label {
                    objectName: "ruleType"
                    width: parent.width
                    text: row.typeName
                    elide: Text.ElideRight
                    font: RuleLook.mono(Theme.bodyLarge)
                    color: Scheme.onSurface
                }
                Label {
                    id: contentLabel
                    objectName: "ruleContent"
                    width: parent.width
                    text: row.contentText
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    font: RuleLook.mono(Theme.bodyMedium)
                    color: Qt.rgba(Scheme.onSurface.r, Scheme.onSurface.g, Scheme.onSurface.b, 0.6)
                    ToolTip.visible: truncated && contentHover.hovered
                    ToolTip.text: text
                    HoverHandler { id: contentHover }
                }
            }
            InfoMessageButton {
                objectName: "ruleInfoButton"
                visible: row.invalid
                iconSize: 16
                message: row.infoMessage
            }
            Label {
                objectName: "ruleTarget"
                visible: row.hasTarget
                Layout.maximumWidth: row.width * 0.4
                text: row.targetText
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font: RuleLook.mono(Theme.bodyMedium)
                color: row.toneColor
            }
            Item {
                implicitWidth: 56
                implicitHeight: 40
                CommonCheckBox {
                    objectName: "rowCheckBox"
                    anchors.centerIn: parent
                    checked: row.isSelected
                    onToggled: row.selected()
                }
            }
        }
    }
}
