import QtQuick
import Vantrel.Widgets

// Gives the scaffolds below a back action of their own (their back button
// calls it instead of closing the page).
Item {
    readonly property string scopeKind: "scaffoldBackAction"
    property var onBack: null
}
