/*
 * Accepts HTTPS requests on a loopback port, notes them in a journal and answers them as the
 * current mode says. handleRequest turns a request into an Incoming and records it before it looks
 * at the mode, so stalled requests and fixed replies appear in the journal too. In normal mode the
 * answer comes from the ServiceState, held by reference, which has to outlive this object. start
 * must succeed before setMode is used, since reopening after a refusal needs the port it stored.
 */
#include "mirror_server.h"

#include <QDateTime>
#include <QHostAddress>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QHttpServerResponse>
#include <QTextStream>

#include "http_answer.h"

namespace standin {

namespace {

QByteArray methodName(QHttpServerRequest::Method method) {
    switch (method) {
    case QHttpServerRequest::Method::Get: return "GET";
    case QHttpServerRequest::Method::Put: return "PUT";
    case QHttpServerRequest::Method::Delete: return "DELETE";
    case QHttpServerRequest::Method::Post: return "POST";
    case QHttpServerRequest::Method::Head: return "HEAD";
    case QHttpServerRequest::Method::Options: return "OPTIONS";
    case QHttpServerRequest::Method::Patch: return "PATCH";
    default: return "OTHER";
    }
}

// Passwords stay out of the journal; everything else a test may check.
void maskPasswords(Json& value) {
    if (!value.is_object()) return;
    // Matches any part of the name, so "old_password" and "new_password" are masked like
    // "password". A null stays null, which lets a test tell it from a value that was sent.
    for (auto& [key, item] : value.items())
        if (key.find("password") != std::string::npos && !item.is_null()) item = "***";
}

}  // namespace

MirrorServer::MirrorServer(int number, ServiceState& state, const QSslConfiguration& tls)
    : m_number(number), m_state(state), m_listener(new QSslServer(this)) {
    m_listener->setSslConfiguration(tls);
}

bool MirrorServer::start(quint16 port) {
    if (!m_listener->listen(QHostAddress::LocalHost, port)) return false;
    // Read back from the listener because port 0 lets the system choose; base() and a later
    // reopening need the real number.
    m_port = m_listener->serverPort();
    bind(m_listener);
    return true;
}

QUrl MirrorServer::base() const { return QUrl(QStringLiteral("https://127.0.0.1:%1").arg(m_port)); }

void MirrorServer::setMode(MirrorMode mode) {
    m_mode = std::move(mode);
    if (m_mode.kind == MirrorMode::refuse) {
        // Open connections would still carry requests: drop them too.
        m_listener->close();
        // A socket that Qt has already deleted reads as null through its QPointer and is skipped.
        for (const QPointer<QTcpSocket>& socket : m_connections)
            if (socket) socket->abort();
        m_connections.clear();
    } else if (!m_listener->isListening()) {
        // Takes the old port again, so URLs built earlier from base() keep working.
        if (!m_listener->listen(QHostAddress::LocalHost, m_port))
            QTextStream(stderr) << "MarlowenStandin: mirror " << m_number << " cannot listen again on " << m_port << Qt::endl;
    }
}

void MirrorServer::record(const Incoming& in) {
    Json query = Json::object();
    for (const auto& [key, value] : in.query.queryItems(QUrl::FullyDecoded)) query[key.toStdString()] = value.toStdString();
    Json headers = Json::object();
    for (const auto& [name, value] : in.headers) headers[name.toStdString()] = value.toStdString();
    Json body;
    try {
        body = in.body.isEmpty() ? Json() : Json::parse(in.body.toStdString());
        maskPasswords(body);
    } catch (const std::exception&) {
        body = in.body.toStdString();
    }
    m_journal.append(Json{{"method", in.method.toStdString()},
                          {"path", in.path.toStdString()},
                          {"query", query},
                          {"headers", headers},
                          {"body", body},
                          {"at", QDateTime::currentMSecsSinceEpoch()}});
}

bool MirrorServer::handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) {
    // Entries whose socket is gone equal a null QPointer, so this keeps closed connections from
    // piling up in the list.
    m_connections.removeAll(QPointer<QTcpSocket>());
    if (!m_connections.contains(socket)) m_connections.append(QPointer<QTcpSocket>(socket));
    Incoming in;
    in.method = methodName(request.method());
    in.path = request.url().path();
    in.query = request.query();
    // Lower-cased because Incoming::header compares names exactly.
    for (const auto& [name, value] : request.headers()) in.headers.append({name.toLower(), value});
    in.body = request.body();
    in.mirrorBase = base();
    record(in);

    switch (m_mode.kind) {
    case MirrorMode::stall:
    case MirrorMode::refuse:  // a request that slipped in before the refusal
        // True tells the Qt server that the request is taken, so it does not call missingHandler
        // and the client just waits.
        return true;          // taken, never answered
    case MirrorMode::reply:
        sendAnswer(makeResponder(request, socket), Answer{m_mode.status, m_mode.body, m_mode.contentType, {}});
        return true;
    case MirrorMode::normal:
        break;
    }
    sendAnswer(makeResponder(request, socket), m_state.handle(in));
    return true;
}

void MirrorServer::missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) {
    sendAnswer(makeResponder(request, socket), Answer{404, R"({"message":"Not found"})"});
}

}  // namespace standin
