import QtQuick
import Vantrel.Pages
import Vantrel.Service
import Vantrel.Widgets

// The root of the client: the splash while the stored sign-in is restored,
// the sign-in page while nobody is signed in, the home page once somebody is.
Item {
    id: gate
    objectName: "marlowenGate"
    readonly property alias model: model

    MarlowenGateModel { id: model }

    Loader {
        id: content
        objectName: "gateContent"
        anchors.fill: parent
        sourceComponent: model.page === "splash" ? splash : gate.made(model.page)
        onLoaded: if (model.page === "home") model.homeShown(content)
    }

    // Coming back to the app tries a failed import again (a successful one is not repeated).
    Connections {
        target: Qt.application
        function onStateChanged() {
            if (Qt.application.state === Qt.ApplicationActive && model.page === "home") model.homeShown(content)
        }
    }

    // Signing out leaves none of the signed-in pages or sheets over the sign-in page.
    Connections {
        target: model
        function onPageChanged() {
            if (model.page === "home") return
            const navigator = BaseNavigator.of(gate)
            if (navigator) navigator.popToFirst()
        }
    }

    Component { id: splash; MarlowenSplash {} }

    // The sign-in page and the home page (with the pages under it) are compiled
    // when first shown, not before the first frame, which is the splash.
    function made(page) {
        return ComponentCache.of(page === "signIn" ? "qrc:/Vantrel/Service/MarlowenLoginPage.qml"
                                                   : "qrc:/Vantrel/Pages/HomePage.qml")
    }
}
