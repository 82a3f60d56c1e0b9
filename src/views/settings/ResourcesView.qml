import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantrel.L10n
import Vantrel.Widgets
import Vantrel.Settings

// The four geodata files the core reads: size and age, download address,
// and a sync through the core for each.
CommonScaffold {
    id: page
    objectName: "resourcesView"
    title: L10n.texts.resources
    readonly property alias model: resources
    // The address dialog while it is open.
    property var shownUrlDialog: null

    GeoResourcesModel { id: resources }
    Component { id: urlDialog; UpdateGeoUrlDialog {} }

    function editUrl(row, label, url, defaultUrl) {
        const dialog = urlDialog.createObject(page, { title: label, url: url, defaultUrl: defaultUrl,
                                                      destroyOnClose: true })
        dialog.answered.connect(answer => {
            page.shownUrlDialog = null
            if (answer === undefined || answer === null || answer === url) return
            resources.applyUrl(row, answer)
        })
        dialog.open()
        page.shownUrlDialog = dialog
        return dialog
    }

    // Ages are read again each time the page shows.
    onVisibleChanged: if (visible) resources.refreshFiles()

    ListView {
        id: list
        objectName: "resourcesList"
        anchors.fill: parent
        clip: true
        model: resources
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: CommonScrollBar {}

        delegate: Item {
            id: row
            required property int index
            required property string label
            required property string url
            required property string defaultUrl
            required property string fileDesc
            required property bool updating
            objectName: "geoRow_" + label
            width: ListView.view.width
            implicitHeight: Math.max(56, heading.implicitHeight + (details.visible ? details.implicitHeight : 0) + 24)

            Label {
                id: heading
                x: 16
                y: 12
                width: row.width - 32
                text: row.label
                textFormat: Text.PlainText
                font: Theme.bodyLarge
                color: Scheme.onSurface
            }

            ColumnLayout {
                id: details
                visible: row.url !== ""
                x: 16
                anchors.top: heading.bottom
                width: row.width - 32
                spacing: 0
                Item { implicitHeight: 6 }
                Label {
                    objectName: "fileDesc"
                    Layout.fillWidth: true
                    Layout.preferredHeight: Math.ceil(fontInfo.pixelSize * 1.45)
                    text: row.fileDesc
                    textFormat: Text.PlainText
                    font: Theme.bodyMedium
                    color: Scheme.onSurfaceVariant
                }
                Label {
                    Layout.fillWidth: true
                    Layout.topMargin: 4
                    text: row.url
                    textFormat: Text.PlainText
                    wrapMode: Text.WrapAnywhere
                    font: Theme.bodyMedium
                    color: Scheme.onSurfaceVariant
                    opacity: 0.8
                }
                Flow {
                    Layout.fillWidth: true
                    Layout.topMargin: 12
                    Layout.bottomMargin: 6
                    spacing: 12
                    CommonChip {
                        objectName: "editChip"
                        label: L10n.texts.edit
                        avatar: "edit"
                        onPressed: page.editUrl(row.index, row.label, row.url, row.defaultUrl)
                    }
                    CommonChip {
                        objectName: "syncChip"
                        visible: !row.updating
                        label: L10n.texts.sync
                        avatar: "sync"
                        onPressed: resources.sync(row.index)
                    }
                    BusyIndicator {
                        objectName: "syncing"
                        visible: row.updating
                        running: visible
                        width: 30
                        height: 30
                        padding: 2
                    }
                }
            }
        }
    }
}
