#include "models/dav_props.h"

#include <optional>

#include <QUrl>

#include "common/text_form.h"

namespace vantrel {

namespace {

struct UriAccount {
    QString uri;  // the address without its account
    QString user;
    QString password;
};

// Cut by hand rather than through QUrl: the rest of the address must stay as
// the user typed it.
std::optional<UriAccount> accountInUri(const QString& uri) {
    const qsizetype schemeEnd = uri.indexOf(QLatin1String("://"));
    if (schemeEnd < 0) return std::nullopt;
    const qsizetype hostStart = schemeEnd + 3;
    qsizetype authorityEnd = uri.size();
    for (const QChar end : {QLatin1Char('/'), QLatin1Char('?'), QLatin1Char('#')}) {
        const qsizetype at = uri.indexOf(end, hostStart);
        if (at >= 0 && at < authorityEnd) authorityEnd = at;
    }
    const qsizetype at = uri.lastIndexOf(QLatin1Char('@'), authorityEnd - 1);
    if (at < hostStart) return std::nullopt;
    const QString userInfo = uri.mid(hostStart, at - hostStart);
    const qsizetype colon = userInfo.indexOf(QLatin1Char(':'));
    const auto decoded = [](const QString& part) { return QUrl::fromPercentEncoding(part.toUtf8()); };
    return UriAccount{uri.left(hostStart) + uri.mid(at + 1), decoded(userInfo.left(colon)),
                      colon < 0 ? QString() : decoded(userInfo.mid(colon + 1))};
}

}  // namespace

DAVProps DAVProps::fromJson(const Json& j) {
    requireJsonObject(j);
    const DAVProps d;
    return DAVProps{
        jsonRequired<QString>(j, "uri"),
        jsonRequired<QString>(j, "user"),
        jsonField(j, "password", d.password),
        jsonField(j, "fileName", d.fileName),
    }
        .withAccountFromUri();
}

Json DAVProps::toJson() const {
    const DAVProps stored = withAccountFromUri();
    Json j = Json::object();
    j["uri"] = toJsonValue(stored.uri);
    j["user"] = toJsonValue(stored.user);
    j["fileName"] = toJsonValue(fileName);
    return j;
}

QString DAVProps::toString() const {
    const DAVProps shown = withAccountFromUri();
    return RecordText(kTypeName)
        .field("uri", shown.uri)
        .field("user", shown.user)
        .field("fileName", fileName)
        .str();
}

DAVProps DAVProps::withAccountFromUri() const {
    const std::optional<UriAccount> account = accountInUri(uri);
    if (!account) return *this;
    DAVProps moved = *this;
    moved.uri = account->uri;
    if (user.isEmpty() || account->user.isEmpty() || user == account->user) {
        if (moved.user.isEmpty()) moved.user = account->user;
        if (moved.password.isEmpty()) moved.password = account->password;
    }
    return moved;
}

bool DAVProps::storedWithSecret(const Json& j) {
    if (!j.is_object()) return false;
    const auto password = j.find("password");
    if (password != j.end() && password->is_string() && !password->get<std::string>().empty()) return true;
    const auto uri = j.find("uri");
    return uri != j.end() && uri->is_string() && accountInUri(fromStd(uri->get<std::string>())).has_value();
}

}  // namespace vantrel
