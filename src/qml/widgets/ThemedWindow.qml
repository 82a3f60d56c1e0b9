import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Vantrel.Widgets

// A window whose Material style follows the app's theme: the colour roles of
// `Scheme` and the body face of `Theme` at the text scale in force.
ApplicationWindow {
    Material.theme: Scheme.dark ? Material.Dark : Material.Light
    Material.primary: Scheme.primary
    Material.accent: Scheme.primary
    Material.background: Scheme.surface
    Material.foreground: Scheme.onSurface
    font: Theme.bodyMedium
    color: Scheme.surface
}
