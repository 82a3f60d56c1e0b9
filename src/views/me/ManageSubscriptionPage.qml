import QtQuick
import Vantrel.Widgets
import Vantrel.Profiles

// The profiles page pushed from the subscription card; its back button
// closes this route.
CommonScaffoldBackActionProvider {
    id: route
    objectName: "manageSubscriptionPage"
    // Set from script: a binding named on… would read as a signal handler.
    Component.onCompleted: route.onBack = () => BaseNavigator.pop(route)

    ProfilesView { anchors.fill: parent }
}
