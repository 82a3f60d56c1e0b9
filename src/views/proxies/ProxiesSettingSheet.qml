import QtQuick
import Vantrel.L10n
import Vantrel.Widgets

// The proxies page's display settings in a sheet.
AdaptiveSheetScaffold {
    title: L10n.texts.settings
    ProxiesSetting { anchors.fill: parent }
}
