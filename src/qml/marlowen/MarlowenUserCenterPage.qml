import QtQuick
import Vantrel.L10n
import Vantrel.Pages

// Stands in for the service page until the service client builds it.
PlaceholderPage {
    title: L10n.texts.lookupKey("mwUserCenter")
}
