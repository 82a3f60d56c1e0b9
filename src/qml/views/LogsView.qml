import QtQuick
import Vantrel.L10n
import Vantrel.Pages

// Stands in for the page until its view is built.
PlaceholderPage {
    title: L10n.texts.lookupKey("logs")
}
