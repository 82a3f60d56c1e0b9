#pragma once

#include <memory>
#include <optional>
#include <vector>

#include <QString>
#include <QStringList>

#include "common/json.h"
#include "core/actions/app_actions.h"
#include "core/core_controller.h"
#include "core/core_test_support.h"
#include "database/database.h"
#include "models/subscription_fetcher.h"
#include "platform/system_ops.h"
#include "platform/windows_ops.h"
#include "platform_test_support.h"
#include "providers/app_container.h"
#include "providers/global_state.h"

// The action layer over real parts: the stand-in core over the real pipe, a
// database in the temporary home, and the platform's commands played from
// recorded Windows output.

namespace vantrel::test {

// A profile of the stand-in core: a selector "Proxy" over DIRECT, "a", "b"
// and "Auto", a url-test group over "a" and "b". Both nodes are dead ends.
QString sampleProfile();

// "reg query" of ProxyServer pointing at 127.0.0.1:<port>.
QString regProxyServerText(int port);

// The requests the core wrote to its journal, oldest first.
class Journal {
public:
    explicit Journal(QString path) : m_path(std::move(path)) {}
    const QString& path() const { return m_path; }
    // The "data" of every request of `method`.
    std::vector<Json> requests(const QString& method) const;
    int count(const QString& method) const { return int(requests(method).size()); }
    // The request data read as the record it carries (a JSON text).
    std::vector<Json> records(const QString& method) const;
    QStringList methods() const;

private:
    QString m_path;
};

class ActionsRig {
public:
    // Starts nothing; `coreEnv` switches reach the core when it starts.
    explicit ActionsRig(std::initializer_list<std::pair<const char*, QByteArray>> coreEnv = {});
    ~ActionsRig();

    // connectCore and initCore, as start-up does.
    void connect();
    // A profile file with this text, stored and made current.
    Profile addProfile(qint64 id, const QString& yaml = sampleProfile(), const QString& url = QString());
    // Waits until what the database delivers matches what was put.
    void settleDatabase();
    // The start-up steps done: the later start path and fullSetup may run.
    void markInitialised() { container.app.initProvider.set(true); }

    SetupAction& setup() { return actions->setupAction(); }
    CoreAction& coreAction() { return actions->coreAction(); }
    CommonAction& common() { return actions->commonAction(); }
    ProxiesAction& proxies() { return actions->proxiesAction(); }

    QStringList notices() const;
    void setPatch(const std::function<void(PatchClashConfig&)>& change);
    void setNetwork(const std::function<void(NetworkProps&)>& change);
    void setApp(const std::function<void(AppSettingProps&)>& change);

    TimingsScope timingsScope;
    LogRecorder logs;
    Journal journal;
    EnvScope env;
    db::Database database;
    AppContainer container;
    GlobalState globalState;
    ServiceUnderTest service;
    CoreController core;
    FakeCommands commands;
    FakeElevation elevation;
    bool helperAnswers = false;  // what the helper service's ping says
    Windows windows;
    System system;
    NetworkSubscriptionFetcher fetcher;
    std::vector<std::pair<QString, QString>> sheetsOpened;
    int framesAsked = 0;
    std::unique_ptr<AppActions> actions;
};

}  // namespace vantrel::test
