#pragma once

#include <functional>
#include <optional>

#include <QMetaObject>
#include <QObject>
#include <QString>

namespace vantrel {

class DeepLinkServer;

// Turns the links the running app receives into subscription URLs: only
// "…://install-config?url=<http or https URL>" is acted on; every other link
// is logged and dropped.
class LinkManager : public QObject {
    Q_OBJECT
public:
    explicit LinkManager(DeepLinkServer& server, QObject* parent = nullptr);

    // (Re)subscribes: a second call never leaves two listeners. Links that
    // arrived before are delivered now.
    void initAppLinksListen(std::function<void(QString)> callback);
    void destroy();
    bool isListening() const { return bool(m_connection); }

    // The subscription URL of a link, or none.
    static std::optional<QString> subscriptionUrl(const QString& link);

private:
    void onAppLink(const QString& link);

    DeepLinkServer& m_server;
    std::function<void(QString)> m_callback;
    QMetaObject::Connection m_connection;
};

}  // namespace vantrel
