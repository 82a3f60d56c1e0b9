import QtQuick
import Vantrel.L10n
import Vantrel.Widgets

// The basic configuration page, opened from the advanced tools.
BaseScaffold {
    objectName: "basicConfigView"
    title: L10n.texts.basicConfig
    GeneralItems { anchors.fill: parent }
}
