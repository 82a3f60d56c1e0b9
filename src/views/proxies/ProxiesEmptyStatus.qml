import QtQuick
import Vantrel.L10n
import Vantrel.Widgets

// The proxies page when the profile has no group to show.
NullStatus {
    objectName: "proxiesEmpty"
    label: L10n.texts.nullTip(L10n.texts.proxies)
    illustration: ProxyEmptyIllustration {}
}
