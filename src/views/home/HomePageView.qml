import QtQuick
import Vantrel.Widgets
import Vantrel.Pages

// The pages of the navigation side by side, one shown at a time. They do not
// swipe: they change only with the page label. A page is made when first
// shown; one that is not kept alive goes when another is shown. Outside the
// mobile layout every page has a navigator of its own. A label that no item
// of the current width lists (the profiles page after an import) shows its
// page over the others until another label is chosen.
Item {
    id: view
    required property var model
    clip: true

    property real offset: 0
    NumberAnimation on offset {
        id: slide
        running: false
        duration: 300
        easing.type: Easing.BezierSpline
        easing.bezierCurve: Curves.easeOut
    }

    // The navigator of a page (none in the mobile layout, or before it was shown).
    function navigatorOf(label) {
        const slot = label === unlisted.label ? unlisted : repeater.itemAt(view.model.items.indexOf(label))
        return slot && slot.page && slot.page.scopeKind === "navigator" ? slot.page : null
    }

    function toPage(label, noAnimation) {
        const index = view.model.items.indexOf(label)
        if (index < 0) return
        const target = index * view.width
        repeater.itemAt(index).visited = true
        if (view.model.animateToPage && view.model.mobile && !noAnimation) {
            slide.stop()
            slide.from = view.offset
            slide.to = target
            slide.start()
        } else {
            slide.stop()
            view.offset = target
        }
    }

    onWidthChanged: toPage(view.model.pageLabel, true)
    Connections {
        target: view.model.items
        // Pages came or went: the current one stays in view.
        function onCountChanged() { Qt.callLater(() => view.toPage(view.model.pageLabel, true)) }
    }
    Component.onCompleted: toPage(view.model.pageLabel, true)

    Repeater {
        id: repeater
        model: view.model.items
        delegate: Item {
            id: slot
            required property int index
            required property string label
            required property string source
            required property bool keep
            property bool visited: false
            readonly property bool current: view.model.items.indexOf(view.model.pageLabel) === index
            readonly property Item page: loader.item
            objectName: "page_" + label
            x: index * view.width - view.offset
            width: view.width
            height: view.height
            visible: !unlisted.visible && x > -width && x < view.width

            onCurrentChanged: if (current) visited = true
            PageContent {
                id: loader
                anchors.fill: parent
                active: slot.current || (slot.keep && slot.visited)
                pageSource: slot.source
                mobile: view.model.mobile
            }
        }
    }

    Item {
        id: unlisted
        readonly property string source: view.model.unlistedPageSource
        readonly property string label: source !== "" ? view.model.pageLabel : ""
        readonly property Item page: unlistedLoader.item
        objectName: label !== "" ? "page_" + label : "unlistedPage"
        width: view.width
        height: view.height
        visible: source !== ""

        PageContent {
            id: unlistedLoader
            anchors.fill: parent
            active: unlisted.source !== ""
            pageSource: unlisted.source
            mobile: view.model.mobile
        }
    }

    // A page's view; outside the mobile layout in a navigator of its own.
    component PageContent: Loader {
        id: content
        property string pageSource
        property bool mobile
        // Nothing before the page is known: a navigator reads its first page only once.
        sourceComponent: content.pageSource === "" ? null : content.mobile ? plainPage : ownNavigator
        Component {
            id: plainPage
            Loader { anchors.fill: parent; source: content.pageSource }
        }
        Component {
            id: ownNavigator
            Navigator {
                home: ComponentCache.of(content.pageSource)
                // The window paints the surface below it.
                paintsBackground: false
            }
        }
    }
}
