pragma Singleton
import QtQuick
import Vantrel.Widgets

// Container colours that stay apart from their card in both schemes: moved
// towards black in the light scheme and towards white in the dark one.
QtObject {
    readonly property color darken3PrimaryContainer: Scheme.blendDarken(Scheme.primaryContainer, 0.3)
    readonly property color darken2SecondaryContainer: Scheme.blendDarken(Scheme.secondaryContainer, 0.2)
}
