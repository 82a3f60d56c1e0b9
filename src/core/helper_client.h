#pragma once

#include <QCoroTask>
#include <QNetworkAccessManager>
#include <QString>

namespace vantrel {

// The app's side of the helper service on 127.0.0.1, which starts the core
// with administrator rights. Every call gives true on success and false on
// any error, refusal or time-out.
class HelperClient {
public:
    // `expectedCoreDigest`: SHA-256 of the core executable in lower-case hex.
    HelperClient(quint16 port, QString expectedCoreDigest);

    // The service runs and would start the core we expect.
    QCoro::Task<bool> pingHelper();
    QCoro::Task<bool> startCoreByHelper(QString corePath, QString arg);
    QCoro::Task<bool> stopCoreByHelper();

private:
    struct Answer {
        int status = 0;
        QByteArray body;
    };
    QCoro::Task<Answer> call(QByteArray verb, QString path, QByteArray body);

    quint16 m_port;
    QString m_expectedCoreDigest;
    QNetworkAccessManager m_network;
};

}  // namespace vantrel
