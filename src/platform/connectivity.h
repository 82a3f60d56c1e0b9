#pragma once

#include <QList>
#include <QObject>

#include "enum/enum_traits.h"

namespace vantrel {

#define CONNECTIVITY_RESULT(X) X(bluetooth) X(wifi) X(ethernet) X(mobile) X(vpn) X(satellite) X(other) X(none)
VANTREL_ENUM(ConnectivityResult, CONNECTIVITY_RESULT)

QString connectivityText(const QList<ConnectivityResult>& kinds);

// The platform's connectivity changes: the kinds of connection the computer
// has now. A list equal to the previous one is not reported again.
class ConnectivityService : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    const QList<ConnectivityResult>& current() const { return m_current; }

signals:
    void changed(const QList<ConnectivityResult>& kinds);

protected:
    void report(const QList<ConnectivityResult>& kinds);

private:
    QList<ConnectivityResult> m_current;
    bool m_reported = false;
};

// Follows Qt's network information; reports nothing when the platform has no
// backend for it.
class NetworkInformationConnectivity : public ConnectivityService {
    Q_OBJECT
public:
    explicit NetworkInformationConnectivity(QObject* parent = nullptr);

private:
    void read();
};

// Reports what a test tells it.
class ScriptedConnectivity : public ConnectivityService {
    Q_OBJECT
public:
    using ConnectivityService::ConnectivityService;
    void set(const QList<ConnectivityResult>& kinds) { report(kinds); }
};

}  // namespace vantrel
