/*
 * Runs a local service over TLS as a child process and builds the app's service session against
 * it. start() makes a certificate authority and a server certificate with the openssl program,
 * hands the latter to the child, reads the addresses it serves from its output, and creates a
 * session that accepts this authority. The folder with the keys, the process, the network client
 * and the session belong to one object and last as long as it does. stop() ends the child but
 * leaves the session in place, so pages can be shown with their requests failing.
 */
#include "view_service.h"

#include <cstdio>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QNetworkProxy>
#include <QSslCertificate>

#include "marlowen/session/marlowen_session.h"
#include "network/request.h"

using namespace vantrel;

namespace {

// True when the program ran to its end within 20 seconds with exit code 0. A missing openssl
// program also gives false, because waiting for a process that did not start fails.
bool runOpenssl(const QStringList& args, const QString& folder) {
    QProcess openssl;
    openssl.setWorkingDirectory(folder);
    openssl.setProcessChannelMode(QProcess::MergedChannels);
    openssl.start(QStringLiteral("openssl"), args);
    return openssl.waitForFinished(20000) && openssl.exitCode() == 0;
}

// A CA of this run only, and a certificate for 127.0.0.1 signed by it.
bool makeTls(const QString& folder) {
    // Shared by the authority and the server key. The -nodes option leaves the keys unencrypted,
    // so openssl does not stop to ask for a passphrase.
    const QStringList ecKey{QStringLiteral("-newkey"), QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
                            QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes")};
    QFile ext(folder + QStringLiteral("/server.ext"));
    if (!ext.open(QIODevice::WriteOnly)) return false;
    ext.write("subjectAltName=IP:127.0.0.1,DNS:localhost\nbasicConstraints=CA:FALSE\nextendedKeyUsage=serverAuth\n");
    ext.close();
    // The order is fixed: the last command signs server.csr with ca.key, so both must exist by
    // then. The && chain stops at the first command that fails.
    return runOpenssl(QStringList{QStringLiteral("req"), QStringLiteral("-x509")} + ecKey +
                          QStringList{QStringLiteral("-keyout"), QStringLiteral("ca.key"), QStringLiteral("-out"),
                                      QStringLiteral("ca.pem"), QStringLiteral("-days"), QStringLiteral("2"),
                                      QStringLiteral("-subj"), QStringLiteral("/CN=Viewshot CA"), QStringLiteral("-addext"),
                                      QStringLiteral("basicConstraints=critical,CA:TRUE"), QStringLiteral("-addext"),
                                      QStringLiteral("keyUsage=critical,keyCertSign,cRLSign")},
                      folder) &&
           runOpenssl(QStringList{QStringLiteral("req")} + ecKey +
                          QStringList{QStringLiteral("-keyout"), QStringLiteral("server.key"), QStringLiteral("-out"),
                                      QStringLiteral("server.csr"), QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1")},
                      folder) &&
           runOpenssl({QStringLiteral("x509"), QStringLiteral("-req"), QStringLiteral("-in"), QStringLiteral("server.csr"),
                       QStringLiteral("-CA"), QStringLiteral("ca.pem"), QStringLiteral("-CAkey"), QStringLiteral("ca.key"),
                       QStringLiteral("-CAcreateserial"), QStringLiteral("-out"), QStringLiteral("server.pem"),
                       QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-extfile"), QStringLiteral("server.ext")},
                      folder);
}

}  // namespace

ViewService::ViewService() { m_client.setProxy(QNetworkProxy::NoProxy); }

ViewService::~ViewService() {
    // The session goes first, while the client it was built on and the process it talks to still
    // exist.
    m_session.reset();
    if (m_standin.state() != QProcess::NotRunning) {
        m_standin.kill();
        m_standin.waitForFinished(5000);
    }
}

void ViewService::stop() {
    if (m_standin.state() == QProcess::NotRunning) return;
    m_standin.kill();
    m_standin.waitForFinished(3000);
}

bool ViewService::start(SecretStore& secrets, Preferences& preferences, const QString& seed) {
    const QString folder = m_folder.path();
    if (!makeTls(folder)) {
        std::fputs("viewshot: openssl could not make the stand-in service's certificate\n", stderr);
        return false;
    }
    m_standin.start(QCoreApplication::applicationDirPath() + QStringLiteral("/MarlowenStandin"),
                    {QStringLiteral("--seed"), seed.isEmpty() ? QStringLiteral(VANTREL_DEMO_SEED) : seed, QStringLiteral("--cert"),
                     folder + QStringLiteral("/server.pem"), QStringLiteral("--key"), folder + QStringLiteral("/server.key")});
    QByteArray out;
    QElapsedTimer clock;
    clock.start();
    // Waits for two lines of output, at most about 10 seconds, and stops early when the process
    // ends. Waiting in steps of 200 ms lets the loop notice either case.
    while (out.count('\n') < 2 && m_standin.state() != QProcess::NotRunning && clock.elapsed() < 10000) {
        m_standin.waitForReadyRead(200);
        out += m_standin.readAllStandardOutput();
    }
    RequestSettings settings;
    settings.marlowenMirrorBases.clear();
    // A line "mirrors A,B" becomes the two base addresses A and B: the 8 characters of the prefix
    // are cut off and the rest is split at the commas. Other lines are skipped.
    for (const QByteArray& line : out.split('\n'))
        if (line.startsWith("mirrors "))
            for (const QByteArray& base : line.mid(8).split(',')) settings.marlowenMirrorBases << QUrl(QString::fromLatin1(base));
    if (settings.marlowenMirrorBases.isEmpty()) {
        std::fputs("viewshot: the stand-in service did not start\n", stderr);
        return false;
    }
    settings.testCaCertificates = QSslCertificate::fromPath(folder + QStringLiteral("/ca.pem"));
    m_session = std::make_unique<MarlowenSession>(m_client, settings, secrets, preferences);
    // The pictures never open a browser, and the network is up.
    m_session->setPlatform([] { return std::optional<QList<ConnectivityResult>>(QList{ConnectivityResult::ethernet}); },
                           [](const QUrl&) { return true; });
    // Passes a plain pointer; m_session keeps the ownership, so this object has to outlive the
    // pages that use the session.
    setMarlowenSession(m_session.get());
    return true;
}
