import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantrel.Widgets

// Proxy group icons from every kind of text, and the loading indicator.
Rectangle {
    id: page
    // Where the fixture's icon files are served.
    property string base
    readonly property string png: "iVBORw0KGgoAAAANSUhEUgAAABgAAAAYCAYAAADgdz34AAAASUlEQVR4nGOwr9//n5aYYdSCUQvg+P8ZBhRMNQvQDSbVIrwWEDKcGEsGzgJiDSdkyagF5Fsw9FMRXTIaPouI1Td4CrtRC4auBQA1g7lsLh8/QQAAAABJRU5ErkJggg=="
    color: Scheme.surface

    component Tile: ColumnLayout {
        property alias src: icon.src
        property string label
        spacing: 8
        Rectangle {
            Layout.alignment: Qt.AlignHCenter
            width: 72; height: 72; radius: 14
            color: Scheme.surfaceContainer
            CommonTargetIcon { id: icon; anchors.centerIn: parent; width: 40; height: 40 }
        }
        Label {
            Layout.alignment: Qt.AlignHCenter
            Layout.preferredWidth: 150
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: parent.label
            textFormat: Text.PlainText
            font: Theme.bodySmall
            color: Scheme.onSurfaceVariant
        }
    }

    ColumnLayout {
        anchors { fill: parent; margins: 32 }
        spacing: 24
        Label { text: "Group icons"; font: Theme.titleLarge; color: Scheme.onSurface }
        GridLayout {
            columns: 5
            columnSpacing: 24
            rowSpacing: 24
            Tile { src: ""; label: "No icon: the default" }
            Tile { src: "data:image/png;base64," + page.png; label: "Data URI (PNG)" }
            Tile { src: "data:image/png;base64,@@not base64@@"; label: "Broken data URI" }
            Tile { src: page.base + "group.png"; label: "URL: PNG" }
            Tile { src: page.base + "group.svg"; label: "URL: SVG" }
            Tile { src: page.base + "broken.png"; label: "URL: not an image" }
            Tile { src: page.base + "missing.png"; label: "URL: not found" }
            Tile { src: "file:///etc/hostname"; label: "A local file: refused" }
        }
        Label { text: "Loading"; font: Theme.titleLarge; color: Scheme.onSurface }
        RowLayout {
            spacing: 24
            CommonCircleLoading { Layout.preferredWidth: 24; Layout.preferredHeight: 24 }
            CommonCircleLoading { Layout.preferredWidth: 48; Layout.preferredHeight: 48 }
            CommonCircleLoading {}
        }
        Item { Layout.fillHeight: true }
    }
}
