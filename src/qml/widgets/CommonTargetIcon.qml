import QtQuick
import Vantrel.Widgets

// A proxy group's icon from its text: nothing (the default icon), a data URI
// (drawn from its bytes), or a URL (downloaded through the icon cache, which
// records the first download). Whatever does not decode shows the default
// icon, as does an icon still on its way.
Item {
    id: root
    property string src
    // The default icon's glyph.
    property string errorIcon: "image"
    property color iconColor: Scheme.onSurfaceVariant
    readonly property bool loaded: image.ready
    readonly property string kind: source.kind

    implicitWidth: 24
    implicitHeight: 24

    IconSource {
        id: source
        src: root.src
        // A fresh download keeps the file's name: read it again.
        onFileChanged: {
            if (image.file === file) image.reload()
            else image.file = file
        }
        onSrcChanged: image.file = ""
    }
    CommonImage {
        id: image
        objectName: "iconImage"
        anchors.fill: parent
        visible: ready
        bytes: source.bytes
        isSvg: source.isSvg
    }
    MaterialIcon {
        objectName: "defaultIcon"
        anchors.centerIn: parent
        visible: !image.ready
        name: root.errorIcon
        size: Math.min(root.width, root.height)
        color: root.iconColor
    }
}
