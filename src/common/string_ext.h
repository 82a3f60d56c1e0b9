#pragma once

#include <optional>
#include <vector>

#include <QByteArray>
#include <QCoroTask>
#include <QString>

#include "common/json.h"

namespace vantrel {

// Texts this long or longer are decoded off the UI thread.
inline constexpr int kBackgroundJsonThreshold = 51200;

// MD5 of the UTF-8 bytes, 32 lower-case hex digits.
QString toMd5(const QString& text);

// Decodes JSON in a background worker (a malformed text fails with a FormatError).
QCoro::Task<Json> decodeJsonTask(QString text);

// Decodes JSON, in the background when the text is long.
QCoro::Task<Json> commonToJson(QString text);

template <typename T>
QCoro::Task<T> commonToJsonAs(QString text) {
    const Json j = co_await commonToJson(std::move(text));
    co_return fromJsonValue<T>(j);
}

// An http, https or ftp URI with a host.
bool isUrl(const QString& text);
bool isSvg(const QString& text);
// The decoded payload after "base64," in a data URI, or none.
std::optional<QByteArray> getBase64(const QString& text);
// The text trimmed when not blank, else the first non-blank of `others`, else "".
QString takeFirstValid(const std::optional<QString>& text, const std::vector<std::optional<QString>>& others);

}  // namespace vantrel
