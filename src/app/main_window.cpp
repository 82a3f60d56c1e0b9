#include "app/main_window.h"

#include <cstdio>
#include <functional>
#include <utility>
#include <vector>

#include <QCoreApplication>
#include <QQmlComponent>
#include <QQuickStyle>
#include <QUrl>

#include "l10n/qml/l10n_singleton.h"
#include "views/home/home_view_model.h"
#include "qml/shell/shell_module.h"
#include "qml/widgets/widgets_module.h"
#include "views/proxies/proxies_models.h"
#include "views/detection/detection_models.h"
#include "views/me/me_models.h"
#include "views/overwrite/overwrite_views.h"
#include "views/profiles/profiles_views.h"
#include "views/service/service_views.h"
#include "views/shop/shop_models.h"
#include "views/support/support_models.h"

namespace vantrel {

void setApplicationIdentity() {
    QCoreApplication::setOrganizationName(QString());
    QCoreApplication::setApplicationName(QStringLiteral("Vantrel"));
    QCoreApplication::setApplicationVersion(QStringLiteral(VANTREL_VERSION));
}

void setApplicationStyle() {
    QQuickStyle::setStyle(QStringLiteral("Material"));
    // The views' images are a few small marks, yet Qt Quick makes its image
    // atlas as large as the window (2048 x 1024, 8 MB, for the usual size) on
    // the first one. A quarter-megapixel atlas holds them all; larger images
    // get a texture of their own as before.
    for (const char* side : {"QSG_ATLAS_WIDTH", "QSG_ATLAS_HEIGHT"})
        if (!qEnvironmentVariableIsSet(side)) qputenv(side, "512");
}

void registerPlugins() {
    const std::vector<std::pair<const char*, std::function<void()>>> plugins = {
        {"Vantrel.Widgets", registerWidgetsQmlModule},
        {"Vantrel.L10n", registerL10nQmlModule},
        {"Vantrel.Shell", registerShellQmlModule},
        {"Vantrel.Pages", registerPagesQmlModule},
        {"Vantrel.Service", registerServiceQmlModule},
        {"Vantrel.Shop", registerShopQmlModule},
        {"Vantrel.Proxies", registerProxiesQmlModule},
        {"Vantrel.Profiles", registerProfilesQmlModule},
        {"Vantrel.Detection", registerDetectionQmlModule},
        {"Vantrel.Me", registerMeQmlModule},
        {"Vantrel.Overwrite", registerOverwriteQmlModule},
        {"Vantrel.Support", registerSupportQmlModule},
    };
    for (const auto& [name, registration] : plugins) {
        try {
            registration();
        } catch (const std::exception& e) {
            std::fprintf(stderr, "`%s` threw an error: %s. The app may not work as expected until you remove this plugin.\n",
                         name, e.what());
        } catch (...) {
            std::fprintf(stderr, "`%s` threw an unknown error. The app may not work as expected until you remove this plugin.\n",
                         name);
        }
    }
}

namespace {

QUrl mainWindowUrl() { return QUrl(QStringLiteral("qrc:/Vantrel/Main.qml")); }

}  // namespace

QObject* preloadMainWindow(QQmlApplicationEngine& engine) {
    engine.addImportPath(QStringLiteral("qrc:/"));
    // The engine's loader thread compiles the window's types while this one
    // goes on; a later load of the same address waits for that work, or finds
    // it done, instead of starting it.
    return new QQmlComponent(&engine, mainWindowUrl(), QQmlComponent::Asynchronous, &engine);
}

bool loadMainWindow(QQmlApplicationEngine& engine) {
    registerPlugins();
    engine.addImportPath(QStringLiteral("qrc:/"));
    const auto before = engine.rootObjects().size();
    engine.load(mainWindowUrl());
    return engine.rootObjects().size() > before;
}

}  // namespace vantrel
