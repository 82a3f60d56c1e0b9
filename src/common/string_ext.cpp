/*
 * Small text helpers: hashing, JSON decoding, link tests, base64 payloads and a choice of the
 * first non-blank text. The JSON path picks by length between parsing in place and handing the
 * bytes to a background worker.
 */
#include "common/string_ext.h"

#include <QCryptographicHash>
#include <QRegularExpression>
#include <QUrl>

#include "common/background.h"

namespace vantrel {

QString toMd5(const QString& text) {
    return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Md5).toHex());
}

// The text is taken by value because the coroutine may outlive the caller's string; the worker
// gets its own UTF-8 bytes.
QCoro::Task<Json> decodeJsonTask(QString text) {
    // Named, not a temporary: g++ 12 mishandles temporaries inside co_await.
    auto work = [bytes = text.toUtf8()] { return parseJson(bytes); };
    Json value = co_await runInBackground(std::move(work));
    co_return value;
}

QCoro::Task<Json> commonToJson(QString text) {
    // The length counts UTF-16 units, not bytes; a text of exactly 51200 already goes to the
    // background.
    if (text.size() >= kBackgroundJsonThreshold) {
        Json value = co_await decodeJsonTask(std::move(text));
        co_return value;
    }
    co_return parseJson(text);
}

bool isUrl(const QString& text) {
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid()) return false;
    const QString scheme = url.scheme().toLower();
    return (scheme == u"http" || scheme == u"https" || scheme == u"ftp") && !url.host().isEmpty();
}

// Case matters and the suffix must come last: "a.SVG" and "a.svg?x=1" both give false.
bool isSvg(const QString& text) { return text.endsWith(QStringLiteral(".svg")); }

std::optional<QByteArray> getBase64(const QString& text) {
    static const QRegularExpression re(QStringLiteral("base64,(.*)"));
    const auto match = re.match(text);
    if (!match.hasMatch()) return std::nullopt;
    const QString payload = match.captured(1);
    if (payload.isEmpty()) return std::nullopt;
    // With this option one invalid character fails the whole payload; the default would skip it
    // and return altered bytes.
    auto decoded = QByteArray::fromBase64Encoding(payload.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded) return std::nullopt;
    return *decoded;
}

QString takeFirstValid(const std::optional<QString>& text, const std::vector<std::optional<QString>>& others) {
    if (text && !text->trimmed().isEmpty()) return text->trimmed();
    for (const auto& other : others)
        if (other && !other->trimmed().isEmpty()) return other->trimmed();
    return QString();
}

}  // namespace vantrel
