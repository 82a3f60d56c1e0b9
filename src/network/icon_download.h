#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QString>

namespace vantrel {

// Icons larger than this are refused: an icon has no need of more.
inline constexpr qint64 kIconMaxBytes = 1024 * 1024;

// Downloads an icon of a proxy group over http or https through `client`
// (the app's client, which checks certificates), within
// timings().iconDownloadTimeout and at most `maxBytes`. Raises an AppError
// naming the URL without its secrets.
QCoro::Task<QByteArray> downloadIcon(QNetworkAccessManager& client, QString url, qint64 maxBytes = kIconMaxBytes);
// The same for a request its caller prepared (its TLS setup, say).
QCoro::Task<QByteArray> downloadIcon(QNetworkAccessManager& client, QNetworkRequest request,
                                     qint64 maxBytes = kIconMaxBytes);

}  // namespace vantrel
