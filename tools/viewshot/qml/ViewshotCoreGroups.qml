import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantrel.Widgets
import Vantrel.ViewCore

// The groups the stand-in core reported for the picture's profile, each
// with its members and the one it uses now (checked).
Item {
    Rectangle { anchors.fill: parent; color: Scheme.surface }

    Flow {
        anchors.fill: parent
        anchors.margins: 16
        spacing: 16
        Repeater {
            model: ViewCore.groups
            ListSection {
                id: section
                required property var modelData
                width: 240
                title: modelData.name + " · " + modelData.type
                isFirst: true
                Repeater {
                    model: section.modelData.members
                    ListItem {
                        required property string modelData
                        width: parent.width
                        leading: MaterialIcon { name: "public"; color: Scheme.onSurfaceVariant }
                        title: modelData
                        trailing: MaterialIcon {
                            name: "check"
                            color: Scheme.primary
                            visible: section.modelData.now === modelData
                        }
                    }
                }
            }
        }
    }
}
