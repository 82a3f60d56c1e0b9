import QtQuick
import Vantrel.Widgets

// Sheet content shown as a page.
SheetProvider {
    id: provider
    property Component content
    property var contentProperties: ({})
    type: "page"
    Loader {
        objectName: "sheetPageContent"
        anchors.fill: parent
        sourceComponent: provider.content
        onLoaded: { for (const key in provider.contentProperties) item[key] = provider.contentProperties[key] }
    }
}
