import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vantrel.L10n
import Vantrel.Widgets
import Vantrel.Profiles
import Vantrel.Overwrite

// The override page of one profile: the mode, the editor of that mode and a
// preview of the configuration. Every choice is stored at once; leaving the
// page hands the current profile to the core again.
CommonScaffold {
    id: page
    objectName: "overwriteView"
    property string profileId
    readonly property alias pageModel: overwrite
    title: L10n.texts.override

    OverwritePageModel {
        id: overwrite
        profileId: page.profileId
    }

    function openPreview() {
        if (overwrite.exists) BaseNavigator.push(page, previewComponent, { profileId: page.profileId })
    }
    Component {
        id: previewComponent
        PreviewProfileView {}
    }

    actions: [
        Button {
            objectName: "previewButton"
            text: L10n.texts.preview
            highlighted: true
            flat: false
            topInset: 6
            bottomInset: 6
            onClicked: page.openPreview()
        },
        Item { width: 8; height: 1 }
    ]

    ProfileIdProvider {
        anchors.fill: parent
        profileId: page.profileId

        Component {
            id: titleComponent
            OverwriteTitle {
                width: parent ? parent.width : 0
                pageModel: overwrite
            }
        }
        Loader {
            id: content
            objectName: "overwriteContent"
            anchors.fill: parent
            sourceComponent: overwrite.overwriteType === "script" ? scriptContent
                           : overwrite.overwriteType === "standard" ? standardContent
                           : overwrite.overwriteType === "custom" ? customContent : otherContent
        }
        Component {
            id: standardContent
            StandardContent {
                profileId: page.profileId
                modeHeader: titleComponent
            }
        }
        Component {
            id: scriptContent
            ScriptContent {
                pageModel: overwrite
                modeHeader: titleComponent
            }
        }
        Component {
            id: customContent
            CustomContent {
                profileId: page.profileId
                modeHeader: titleComponent
            }
        }
        Component {
            id: otherContent
            ListView {
                boundsBehavior: Flickable.DragOverBounds
                header: titleComponent
            }
        }
    }
}
