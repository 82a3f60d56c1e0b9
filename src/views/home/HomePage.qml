import QtQuick
import QtQuick.Controls
import Vantrel.L10n
import Vantrel.Widgets
import Vantrel.Pages

// The main screen: the pages of the navigation beside the sidebar (desktop
// and laptop) or above a bottom bar (mobile). A back request closes the
// current page's own pushed page first; with nothing left to close it hides
// the window (or exits, by the settings).
Item {
    id: home
    objectName: "homePage"
    // Reports its own size as the app's view size (when nothing else does).
    property bool measuresView: false
    readonly property alias model: model
    readonly property alias pageView: pageView

    HomeViewModel {
        id: model
        onPageRequested: label => pageView.toPage(label, false)
    }

    onWidthChanged: if (measuresView) model.setViewSize(width, height)
    onHeightChanged: if (measuresView) model.setViewSize(width, height)
    Component.onCompleted: if (measuresView) model.setViewSize(width, height)

    // The home page itself is never closed by back.
    function handleBack() {
        const navigator = pageView.navigatorOf(model.pageLabel)
        // An open sheet closes first, then the page's own pop scopes answer, so an editor keeps its result.
        if (navigator && navigator.canPop) navigator.maybePop()
        else model.backOrExit(home)
    }
    CommonPopScope {
        onPop: function() { home.handleBack(); return false }
    }
    Shortcut {
        sequences: [StandardKey.Back]
        onActivated: BaseNavigator.of(home) ? BaseNavigator.maybePop(home) : home.handleBack()
    }

    // Wide windows show the support panel over the content; narrow ones push it.
    function openCs() {
        if (!model.openCsOverlay(home.Window.width)) BaseNavigator.push(home, ComponentCache.of(model.csPageSource()))
    }

    function confirmLogout() {
        const dialog = logoutDialog.createObject(home, { destroyOnClose: true })
        dialog.answered.connect(confirmed => { if (confirmed) model.logout() })
        dialog.open()
        return dialog
    }
    Component {
        id: logoutDialog
        MessageDialog {
            objectName: "logoutDialog"
            title: L10n.texts.mwSignOut
            text: L10n.texts.mwSignOutConfirmShort
            cancelText: L10n.texts.mwCancel
            confirmText: L10n.texts.mwExit
        }
    }

    AppSidebarContainer {
        id: sidebar
        anchors { left: parent.left; right: parent.right; top: parent.top; bottom: bottomBar.top }
        model: model
        content: HomePageView {
            id: pageView
            anchors.fill: parent
            model: model
        }
        onLogoutRequested: home.confirmLogout()
        onCsRequested: home.openCs()
    }

    HomeNavigationBar {
        id: bottomBar
        objectName: "bottomBar"
        visible: model.mobile
        anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
        height: visible ? implicitHeight : 0
        model: model
    }
}
