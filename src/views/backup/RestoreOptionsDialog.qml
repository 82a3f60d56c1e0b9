import QtQuick
import QtQuick.Controls
import Vantrel.L10n
import Vantrel.Widgets

// What a restore brings back: the configuration files only, or all data.
// Closes with "onlyProfiles" or "all"; dismissed, with nothing.
CommonDialog {
    id: dialog
    objectName: "restoreOptionsDialog"
    title: L10n.texts.restore
    signal chosen(string option)

    function choose(option) {
        dialog.chosen(option)
        dialog.finish(option)
    }

    Column {
        width: parent.width
        ListItem {
            objectName: "restoreOnlyConfig"
            width: parent.width
            title: L10n.texts.restoreOnlyConfig
            onTapped: dialog.choose("onlyProfiles")
        }
        ListItem {
            objectName: "restoreAllData"
            width: parent.width
            title: L10n.texts.restoreAllData
            onTapped: dialog.choose("all")
        }
    }
}
