import QtQuick
import Vantrel.Widgets
import Vantrel.Support

// Shows the installer sheet over the app's navigator when the update check
// asks for it: a modal bottom sheet that grows with its content.
QtObject {
    id: host
    required property Item navigator

    function show(downloadUrl, version) {
        return host.navigator.showSheet(BaseNavigator.bottomSheet, {
            // Compiled on the first request, not with the window: most starts never ask.
            content: ComponentCache.of("qrc:/Vantrel/Support/WinUpdateSheet.qml"),
            properties: { downloadUrl: downloadUrl, version: version },
            isScrollControlled: true
        })
    }

    Component.onCompleted: UpdateSheets.requested.connect(host.show)
    Component.onDestruction: UpdateSheets.requested.disconnect(host.show)
}
