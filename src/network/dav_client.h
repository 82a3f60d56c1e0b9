#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QString>
#include <QUrl>

#include "models/dav_props.h"

class QIODevice;
class QNetworkRequest;

namespace vantrel {

class HttpClient;

// Keeps the backup archive on the user's WebDAV server: one folder named after
// the app holding one file. Requests carry the account as basic credentials,
// must reach the server within `timings().davConnectTimeout` and may then go
// `timings().davTransferTimeout` without progress. Made anew whenever the
// WebDAV settings change.
class DAVClient {
public:
    // A downloaded archive larger than this is refused; the restore could not
    // unpack it anyway.
    static constexpr qint64 kMaxDownloadBytes = 1024LL * 1024 * 1024;

    // `client`: the app's HTTP client, whose proxy choice and certificate
    // checks apply; it must outlive this. An account typed into the address
    // is used as if typed into its fields.
    DAVClient(DAVProps props, HttpClient& client, qint64 maxDownloadBytes = kMaxDownloadBytes);
    DAVClient(const DAVClient&) = delete;
    DAVClient& operator=(const DAVClient&) = delete;

    // "/" and the display name: the folder on the server.
    static QString folder();
    // The archive's path on the server: the folder, "/" and the file name.
    QString backupFile() const;

    // Whether the server answers for the account; never raises.
    QCoro::Task<bool> ping();
    // Makes the folder (an existing one is fine) and uploads the local file
    // into it. Raises an AppError (a TimeoutError when the server is too slow).
    QCoro::Task<bool> backup(QString localFilePath);
    // Makes the folder (a server that refuses to, while the folder is there,
    // is fine) and downloads the archive to the home directory's
    // "backup.zip", which is replaced only by a complete download of at most
    // the size limit.
    QCoro::Task<bool> restore();

private:
    struct Answer;
    QUrl urlOf(const QString& path) const;
    QNetworkRequest requestOf(const QString& path) const;
    QCoro::Task<> createFolder();
    // PROPFIND with depth 0 on `path`.
    QCoro::Task<Answer> propfind(QString path);
    // Sends one request with `body` (or none); the answer's body goes to
    // `sink` when given, up to the download limit. Never raises: failures
    // are told in the answer.
    QCoro::Task<Answer> send(QNetworkRequest request, QByteArray verb, QIODevice* body, QIODevice* sink);

    DAVProps m_props;
    HttpClient& m_client;
    qint64 m_maxDownloadBytes;
};

}  // namespace vantrel
