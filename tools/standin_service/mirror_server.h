#pragma once

#include <QAbstractHttpServer>
#include <QList>
#include <QPointer>
#include <QSslConfiguration>
#include <QSslServer>
#include <QTcpSocket>
#include <QUrl>

#include "service_state.h"

namespace standin {

// How a mirror treats its requests; tests switch it.
struct MirrorMode {
    enum Kind { normal, refuse, stall, reply };
    Kind kind = normal;
    int status = 503;  // reply: this status and body
    QByteArray body;
    QByteArray contentType = "application/json";
};

// One mirror of the service: HTTPS on a loopback port, answering from the
// shared state unless its mode says otherwise, and keeping a journal of
// what it received.
class MirrorServer : public QAbstractHttpServer {
public:
    MirrorServer(int number, ServiceState& state, const QSslConfiguration& tls);

    // Port 0 picks a free one; false when it cannot listen.
    bool start(quint16 port);
    QUrl base() const;

    void setMode(MirrorMode mode);
    const QList<Json>& journal() const { return m_journal; }
    void clearJournal() { m_journal.clear(); }

protected:
    bool handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) override;
    void missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) override;

private:
    void record(const Incoming& in);

    int m_number;
    ServiceState& m_state;
    QSslServer* m_listener;
    quint16 m_port = 0;
    MirrorMode m_mode;
    QList<Json> m_journal;
    QList<QPointer<QTcpSocket>> m_connections;
};

}  // namespace standin
