import QtQuick
import Vantrel.L10n
import Vantrel.Widgets

// The network page, opened from the advanced configuration.
BaseScaffold {
    objectName: "networkView"
    title: L10n.texts.network
    NetworkListView { anchors.fill: parent }
}
