#pragma once

#include <chrono>

#include <QCoroTask>
#include <QList>
#include <QSslCertificate>
#include <QUrl>

namespace vantrel {

// "localhost" or a loopback address.
bool isLoopbackUrl(const QUrl& url);

// Whether the https server of `url`, on a loopback host, proves itself with
// a certificate that `authorities` (a developer run's test CA) vouch for,
// valid and for that host: a TLS handshake of our own, within `timeout`.
// False for every other host and without authorities, so a release, which
// carries none, trusts nothing more than the system does.
QCoro::Task<bool> loopbackServerTrusted(QUrl url, QList<QSslCertificate> authorities,
                                        std::chrono::milliseconds timeout = std::chrono::seconds(5));

}  // namespace vantrel
