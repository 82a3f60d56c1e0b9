#pragma once

#include <functional>
#include <map>

#include <QNetworkAccessManager>
#include <QObject>
#include <nlohmann/json.hpp>

#include "core_env.h"
#include "core_link.h"
#include "mixed_port.h"
#include "profile_model.h"

// The stand-in core's state and its answer to each of the 39 methods.

namespace standin {

using Json = nlohmann::ordered_json;

class StandinCore : public QObject {
public:
    StandinCore(const CoreEnv& env, CoreLink* link, QObject* parent = nullptr);

    // The link is up: scripted events and the crash timer start now.
    void connected();
    void handle(const Json& request);

private:
    struct Reply {
        Json data;
        int code = 0;
    };
    using Respond = std::function<void(Reply)>;

    Reply dispatch(const std::string& method, const Json& data, const Respond& respondLater, bool& later);

    Reply initClash(const Json& data);
    Reply validateConfig(const Json& data);
    Reply updateConfig(const Json& data);
    Reply getConfig(const Json& data);
    Reply getProxies();
    Reply changeProxy(const Json& data);
    void asyncTestDelay(const Json& data, const Respond& respond);
    Reply updateGeoData(const Json& data);
    void updateExternalProvider(const Json& data, const Respond& respond);
    Reply sideLoadExternalProvider(const Json& data);
    Reply startListener();
    Reply setupConfig(const Json& data);
    Reply deleteFile(const Json& data);

    // A provider's content changed on disk: rebuild and say so.
    void providerChanged(const QString& name);
    // Where new connections go: what the mode and the selections lead to.
    RouteChoice route() const;
    void log(const QString& level, const QString& text);
    QString reopenListenerIfChanged(int oldPort, bool oldAllowLan);

    CoreEnv m_env;
    CoreLink* m_link;
    MixedPort m_mixed;
    QNetworkAccessManager m_network;
    QString m_home;
    bool m_initialised = false;
    ProfileModel m_model;
    QString m_mode = QStringLiteral("rule");
    int m_mixedPort = 0;
    std::map<std::string, int> m_inFlight;  // requests per method not answered yet
    bool m_allowLan = false;
    QString m_logLevel = QStringLiteral("info");
    bool m_logging = false;
};

}  // namespace standin
