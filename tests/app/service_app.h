#pragma once

#include <gtest/gtest.h>

#include <memory>

#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStringList>

#include "app/app_root.h"
#include "app/main_window.h"
#include "common/app_path.h"
#include "database/database.h"
#include "platform/connectivity.h"
#include "preferences/preferences.h"
#include "preferences/secret_store.h"
#include "providers/global_state.h"
#include "shell/window_service.h"
#include "support/test_support.h"
#include "quick_items.h"
#include "service_harness.h"

namespace vantrel::test {

// The whole app in this process over the stand-in service with its demo seed,
// signed out: the system proxy on, TUN off, no update check off this machine,
// and a mixed port of the test's own. Members go in reverse order, the app first.
class ServiceApp {
public:
    ServiceApp()
        : service(Json::parse(
              readFile(QStringLiteral(VANTREL_TEST_DATA_DIR "/../../tools/standin_service/demo_seed.json")).toStdString())) {}

    // Points the app at the service, stores the config and starts the app until its window is attached.
    testing::AssertionResult start(int mixedPort) {
        using namespace std::chrono_literals;
        if (!service.isRunning()) return testing::AssertionFailure() << "the stand-in service did not start";
        QStringList bases;
        for (const QUrl& base : service.bases()) bases << base.toString();
        qputenv("VANTREL_MARLOWEN_MIRRORS", bases.join(',').toUtf8());
        qputenv("VANTREL_TEST_CA_FILE", service.tls().caFile.toUtf8());

        setApplicationStyle();
        prefs = std::make_unique<Preferences>(appPath().sharedPreferencesPath(), secrets);
        Config config;
        config.appSettingProps.autoCheckUpdate = false;
        config.patchClashConfig.mixedPort = mixedPort;
        config.patchClashConfig.tun.enable = false;
        config.networkProps.systemProxy = true;
        if (!runTask(prefs->saveConfig(config))) return testing::AssertionFailure() << "the config was not stored";
        prefs->setVersion();
        database = std::make_unique<db::Database>(appPath().databasePath());
        engine = std::make_unique<QQmlApplicationEngine>();
        root = std::make_unique<AppRoot>(*engine, *database, *prefs);
        root->setConnectivity(std::make_unique<ScriptedConnectivity>());
        runTask(root->start(10));
        if (!waitUntil([] { return globalState().isAttached(); }, 20s))
            return testing::AssertionFailure() << "the app's state was never attached";
        window = qobject_cast<QQuickWindow*>(vantrel::window().qwindow());
        if (!window) return testing::AssertionFailure() << "the app shows no Qt Quick window";
        return testing::AssertionSuccess();
    }

    QQuickItem* find(const char* name) const { return findItem(window->contentItem(), QString::fromLatin1(name)); }

    // Signs in with the demo account through the sign-in page, as a user
    // would, until the home page shows.
    testing::AssertionResult signInAsDemo() const {
        using namespace std::chrono_literals;
        if (!waitUntil([&] { return find("marlowenLoginPage") != nullptr; }, 20s))
            return testing::AssertionFailure() << "no sign-in page";
        auto* form = find("marlowenLoginPage")->property("form").value<QObject*>();
        if (!form) return testing::AssertionFailure() << "the sign-in page has no form";
        form->setProperty("email", "demo@marlowen.example");
        form->setProperty("password", "marlowen-demo");
        QMetaObject::invokeMethod(find("submitButton"), "clicked");
        if (!waitUntil([&] { return find("homePage") != nullptr; }, 15s))
            return testing::AssertionFailure() << "the home page did not show after the sign-in";
        return testing::AssertionSuccess();
    }

    ServiceHarness service;
    MemorySecretStore secrets;
    std::unique_ptr<Preferences> prefs;
    std::unique_ptr<db::Database> database;
    std::unique_ptr<QQmlApplicationEngine> engine;
    std::unique_ptr<AppRoot> root;
    QQuickWindow* window = nullptr;
};

}  // namespace vantrel::test
