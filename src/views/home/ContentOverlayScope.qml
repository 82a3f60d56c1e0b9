import QtQuick
import Vantrel.Pages

// Around a service page shown over the content: hands the page its close action.
Item {
    id: scope
    readonly property string scopeKind: "contentOverlay"
    signal closeRequested()
    function close() { scope.closeRequested() }
}
