/*
 * Binds the switches to the shared AppSettingProps record. Getters read the record on each call
 * and setters write one field back to it. The setters emit no signal themselves: the listener set
 * up in the constructor does that, so a change made elsewhere reaches the page the same way.
 */
#include "views/settings/app_settings_model.h"

#include "views/settings/settings_helpers.h"

namespace vantrel {

AppSettingsModel::AppSettingsModel(QObject* parent) : QObject(parent) {
    SettingsProviders* s = settingsOf();
    // Listening is set up only here, so a model made before the providers exist never emits its
    // change signals.
    if (!s) return;
    using A = AppSettingProps;
    using M = AppSettingsModel;
    // Each entry pairs one field with its signal. A new switch needs an entry here as well as a
    // macro line below, or its bindings go stale.
    m_subscriptions += watchFields<A, M>(s->appSettingProvider, this,
                                         {{fieldOf(&A::minimizeOnExit), &M::minimizeOnExitChanged},
                                          {fieldOf(&A::autoLaunch), &M::autoLaunchChanged},
                                          {fieldOf(&A::silentLaunch), &M::silentLaunchChanged},
                                          {fieldOf(&A::autoRun), &M::autoRunChanged},
                                          {fieldOf(&A::isAnimateToPage), &M::isAnimateToPageChanged},
                                          {fieldOf(&A::openLogs), &M::openLogsChanged},
                                          {fieldOf(&A::closeConnections), &M::closeConnectionsChanged},
                                          {fieldOf(&A::onlyStatisticsProxy), &M::onlyStatisticsProxyChanged},
                                          {fieldOf(&A::autoCheckUpdate), &M::autoCheckUpdateChanged}});
}

// The getter's name also serves as the field's name in AppSettingProps, so the two must be spelled
// alike.
#define VANTREL_APP_SWITCH(getter, setter)                                                                           \
    bool AppSettingsModel::getter() const { return sectionOf(&SettingsProviders::appSettingProvider).getter; }      \
    void AppSettingsModel::setter(bool value) {                                                                    \
        writeField(&SettingsProviders::appSettingProvider, &AppSettingProps::getter, value);                       \
    }
VANTREL_APP_SWITCH(minimizeOnExit, setMinimizeOnExit)
VANTREL_APP_SWITCH(autoLaunch, setAutoLaunch)
VANTREL_APP_SWITCH(silentLaunch, setSilentLaunch)
VANTREL_APP_SWITCH(autoRun, setAutoRun)
VANTREL_APP_SWITCH(isAnimateToPage, setIsAnimateToPage)
VANTREL_APP_SWITCH(openLogs, setOpenLogs)
VANTREL_APP_SWITCH(closeConnections, setCloseConnections)
VANTREL_APP_SWITCH(onlyStatisticsProxy, setOnlyStatisticsProxy)
VANTREL_APP_SWITCH(autoCheckUpdate, setAutoCheckUpdate)
#undef VANTREL_APP_SWITCH

}  // namespace vantrel
