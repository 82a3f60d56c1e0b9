#pragma once

#include <functional>
#include <optional>

#include <QMetaObject>
#include <QObject>
#include <QString>

namespace vantrel {

class DeepLinkServer;

// What a link the app receives asks for. Only "…://install-config?url=<URL>"
// is acted on: an http or https URL is offered for import, any other is
// refused with a word to the user; every other link is logged and dropped.
struct AppLink {
    enum class Kind { other, subscription, refused };
    Kind kind = Kind::other;
    QString url;     // subscription: the URL to import
    QString scheme;  // refused: the URL's scheme, lower case; empty when it has none

    bool operator==(const AppLink&) const = default;
};

class LinkManager : public QObject {
    Q_OBJECT
public:
    explicit LinkManager(DeepLinkServer& server, QObject* parent = nullptr);

    // (Re)subscribes: a second call never leaves two listeners. Links that
    // arrived before are delivered now. `onRefused` hears of install links
    // whose URL is not a web address.
    void initAppLinksListen(std::function<void(QString)> callback, std::function<void(AppLink)> onRefused = {});
    void destroy();
    bool isListening() const { return bool(m_connection); }

    static AppLink readLink(const QString& link);
    // How a link may appear in the log: its scheme and host, never its query
    // (a subscription URL there carries its access token).
    static QString loggedForm(const QString& link);

private:
    void onAppLink(const QString& link);

    DeepLinkServer& m_server;
    std::function<void(QString)> m_callback;
    std::function<void(AppLink)> m_onRefused;
    QMetaObject::Connection m_connection;
};

}  // namespace vantrel
