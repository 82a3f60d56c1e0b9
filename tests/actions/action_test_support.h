#pragma once

#include <map>
#include <memory>
#include <optional>
#include <vector>

#include <QByteArray>
#include <QString>

#include "common/app_path.h"
#include "core/actions/action_hooks.h"
#include "core/core_controller.h"
#include "core/core_test_support.h"
#include "database/database.h"
#include "models/subscription_fetcher.h"
#include "platform/picker.h"
#include "preferences/preferences.h"
#include "providers/app_container.h"
#include "support/test_support.h"

// The action tests' world: the home's own database and preferences, the
// shared state over them, the stand-in core over the real pipe, and hooks
// that record what the actions asked of the apply road, the shell and the
// service client.

namespace vantrel::test {

class RecordingHooks : public ActionHooks {
public:
    void applyProfileDebounce() override { ++debouncedApplies; }
    QCoro::Task<> applyProfile(bool force, bool silence) override {
        applies.push_back({force, silence});
        co_return;
    }
    void stopProxy() override { ++stops; }
    void popToHome() override { ++popsToHome; }
    void handleExit() override { ++exits; }
    bool isMarlowenProfile(const Profile& profile) const override {
        return !serviceHost.isEmpty() && profile.url.contains(serviceHost);
    }
    QCoro::Task<std::optional<SubscribeBytes>> fetchSubscribeBytes(QString url) override {
        fetchedUrls.push_back(url);
        co_return mirrorAnswer;
    }

    int debouncedApplies = 0;
    std::vector<std::pair<bool, bool>> applies;
    int stops = 0;
    int popsToHome = 0;
    int exits = 0;
    QString serviceHost;  // profiles whose URL holds it are the service's
    std::optional<SubscribeBytes> mirrorAnswer;
    std::vector<QString> fetchedUrls;
};

// The dialogs answer what the test says.
class ScriptedPicker : public Picker {
public:
    std::optional<QString> answer;

protected:
    QCoro::Task<std::optional<QString>> openFileDialog(QString) override { co_return answer; }
    QCoro::Task<std::optional<QString>> saveFileDialog(QString, QString) override { co_return answer; }
};

// `databasePath`: another file than the home's stands for a second installation.
struct ActionWorld {
    explicit ActionWorld(const QString& databasePath = appPath().databasePath());
    ~ActionWorld();

    // Starts the stand-in core and gives it the home directory.
    void startCore();

    db::Database database;
    MemorySecretStore secrets;
    Preferences preferences;
    std::unique_ptr<AppContainer> container;
    std::unique_ptr<ServiceUnderTest> service;
    std::unique_ptr<CoreController> core;
    RecordingHooks hooks;
};

// A profile file the stand-in core accepts.
QByteArray validProfileYaml(const QString& proxyName = QStringLiteral("a"));

// Waits until the database has taken every write queued so far.
void settleDatabase(db::Database& database);

}  // namespace vantrel::test
