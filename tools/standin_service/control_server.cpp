#include "control_server.h"

#include <QHttpServerRequest>

#include "http_answer.h"

namespace standin {

namespace {

Answer reply(int status, const Json& body) { return Answer{status, QByteArray::fromStdString(body.dump())}; }
// Turns a found-or-not result into 200 or 404; commands that can't miss pass true.
Answer done(bool found) {
    return found ? reply(200, Json{{"ok", true}}) : reply(404, Json{{"error", "no such order or user"}});
}

// Gives an empty text for a body that isn't an object, a missing key or a value of another type,
// so routes can read fields without checking first.
QString textOf(const Json& body, const char* key) {
    return body.is_object() && body.contains(key) && body.at(key).is_string()
               ? QString::fromStdString(body.at(key).get<std::string>())
               : QString();
}

}  // namespace

ControlServer::ControlServer(ServiceState& state, const std::vector<MirrorServer*>& mirrors)
    : m_state(state), m_mirrors(mirrors) {}

// Returning true tells the base class that the request was taken, which holds even for unknown
// paths because answer() gives those a 404 itself.
bool ControlServer::handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) {
    sendAnswer(makeResponder(request, socket), answer(request));
    return true;
}

// The base class requires this override and calls it when handleRequest() returns false.
void ControlServer::missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) {
    sendAnswer(makeResponder(request, socket), reply(404, Json{{"error", "not found"}}));
}

Answer ControlServer::answer(const QHttpServerRequest& request) {
    const QString path = request.url().path();
    const auto method = request.method();
    Json body;
    try {
        // Runs before any routing, so malformed JSON gives a 400 on every path. An empty body
        // leaves the value null, which textOf() and contains() treat as having no fields.
        if (!request.body().isEmpty()) body = Json::parse(request.body().toStdString());
    } catch (const std::exception&) {
        return reply(400, Json{{"error", "the body is not JSON"}});
    }

    if (path.startsWith(QStringLiteral("/mirrors/")) && method == QHttpServerRequest::Method::Post) {
        bool valid = false;
        // The prefix is nine characters long, so /mirrors/2 leaves "2". Mirrors count from 1 and
        // the vector from 0, hence the range check here and the - 1 below.
        const int number = path.mid(9).toInt(&valid);
        if (!valid || number < 1 || number > int(m_mirrors.size())) return reply(404, Json{{"error", "no such mirror"}});
        MirrorMode mode;
        const QString kind = textOf(body, "mode");
        if (kind == u"normal") mode.kind = MirrorMode::normal;
        else if (kind == u"refuse") mode.kind = MirrorMode::refuse;
        else if (kind == u"stall") mode.kind = MirrorMode::stall;
        else if (kind == u"reply") mode.kind = MirrorMode::reply;
        else return reply(400, Json{{"error", "unknown mode"}});
        // A missing status, or one that isn't an integer, such as "503" in quotes, leaves the
        // default of MirrorMode in place; an empty content type does the same.
        if (body.contains("status") && body.at("status").is_number_integer()) mode.status = body.at("status").get<int>();
        mode.body = textOf(body, "body").toUtf8();
        if (!textOf(body, "content_type").isEmpty()) mode.contentType = textOf(body, "content_type").toUtf8();
        m_mirrors[std::size_t(number - 1)]->setMode(mode);
        return done(true);
    }
    if (path == u"/journal" && method == QHttpServerRequest::Method::Get) {
        // The outer list follows the order of m_mirrors, so entry 0 belongs to mirror 1, and a
        // mirror without requests still gets its empty list.
        Json mirrors = Json::array();
        for (MirrorServer* mirror : m_mirrors) {
            Json entries = Json::array();
            for (const Json& entry : mirror->journal()) entries.push_back(entry);
            mirrors.push_back(entries);
        }
        return reply(200, Json{{"mirrors", mirrors}});
    }
    if (path == u"/journal" && method == QHttpServerRequest::Method::Delete) {
        for (MirrorServer* mirror : m_mirrors) mirror->clearJournal();
        return done(true);
    }
    // A POST to another path falls through to the 404 at the end.
    if (method == QHttpServerRequest::Method::Post) {
        if (path == u"/orders/paid") return done(m_state.markOrderPaid(textOf(body, "trade_no")));
        if (path == u"/users/expire") return done(m_state.expireUser(textOf(body, "email")));
        if (path == u"/users/use-up-data") return done(m_state.useUpData(textOf(body, "email")));
    }
    if (path == u"/email-code" && method == QHttpServerRequest::Method::Get) {
        // FullyDecoded turns percent escapes back into characters, so %40 in the query is looked
        // up as @.
        const auto code = m_state.emailCode(request.query().queryItemValue(QStringLiteral("email"), QUrl::FullyDecoded));
        if (!code) return reply(404, Json{{"error", "no code was sent there"}});
        return reply(200, Json{{"code", code->toStdString()}});
    }
    return reply(404, Json{{"error", "not found"}});
}

}  // namespace standin
