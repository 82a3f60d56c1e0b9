import QtQuick
import Vantrel.L10n
import Vantrel.Widgets
import Vantrel.Pages

// A page whose view is not there yet: its frame with an empty state.
CommonScaffold {
    NullStatus {
        anchors.fill: parent
        label: L10n.texts.noData
    }
}
