#pragma once

#include <vector>

#include <QAbstractHttpServer>

#include "mirror_server.h"
#include "service_state.h"

namespace standin {

// The switches of a test run, over plain HTTP on a loopback port:
//   POST   /mirrors/<n>        {"mode": "normal"|"refuse"|"stall"|"reply", "status", "body", "content_type"}
//   GET    /journal            {"mirrors": [[request, …] of mirror 1, …]}
//   DELETE /journal
//   POST   /orders/paid        {"trade_no"}
//   POST   /users/expire       {"email"}
//   POST   /users/use-up-data  {"email"}
//   GET    /email-code?email=  {"code"}
class ControlServer : public QAbstractHttpServer {
public:
    ControlServer(ServiceState& state, const std::vector<MirrorServer*>& mirrors);

protected:
    bool handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) override;
    void missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) override;

private:
    Answer answer(const QHttpServerRequest& request);

    ServiceState& m_state;
    std::vector<MirrorServer*> m_mirrors;
};

}  // namespace standin
