import QtQuick
import Vantrel.Widgets

// The icon of a diagnosis level in its colour.
MaterialIcon {
    property string level: "info"
    readonly property color levelColor: level === "ok" ? "#16A34A" : level === "warn" ? "#F59E0B"
                                      : level === "bad" ? "#DC2626" : Scheme.onSurfaceVariant
    name: level === "ok" ? "check_circle" : level === "warn" ? "error_outline" : level === "bad" ? "cancel" : "info_outline"
    color: levelColor
    size: 18 * Theme.textScale
}
