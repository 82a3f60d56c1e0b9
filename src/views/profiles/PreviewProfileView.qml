import QtQuick
import Vantrel.Widgets
import Vantrel.Profiles

// The configuration the core would get for a profile, made on the spot and
// shown read-only.
EditorPage {
    id: preview
    objectName: "previewProfileView"
    property string profileId
    title: previewModel.title
    content: previewModel.ready ? previewModel.text : null
    language: "yaml"

    ProfilePreviewModel {
        id: previewModel
        profileId: preview.profileId
    }
    // After the first frame, as the page is already on screen.
    Component.onCompleted: Qt.callLater(previewModel.load)
}
