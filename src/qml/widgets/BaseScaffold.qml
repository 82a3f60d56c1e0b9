import QtQuick
import Vantrel.Widgets

// A page frame with a title, actions and a body and nothing else.
CommonScaffold {
    isLoading: false
}
