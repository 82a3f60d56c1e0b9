#include "service_harness.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QNetworkAccessManager>
#include <QNetworkReply>

#include "support/test_support.h"

namespace vantrel::test {

namespace {

void runOpenssl(const QStringList& args, const QString& folder) {
    QProcess openssl;
    openssl.setWorkingDirectory(folder);
    openssl.setProcessChannelMode(QProcess::MergedChannels);
    openssl.start(QStringLiteral("openssl"), args);
    if (!openssl.waitForFinished(20000) || openssl.exitCode() != 0)
        ADD_FAILURE() << "openssl " << args.join(u' ').toStdString() << ": " << openssl.readAll().toStdString();
}

QString standinPath() { return QCoreApplication::applicationDirPath() + QStringLiteral("/MarlowenStandin"); }

}  // namespace

TestTls TestTls::make(const QString& folder) {
    QDir().mkpath(folder);
    const QStringList ecKey{QStringLiteral("-newkey"), QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
                            QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes")};
    runOpenssl(QStringList{QStringLiteral("req"), QStringLiteral("-x509")} + ecKey +
                   QStringList{QStringLiteral("-keyout"), QStringLiteral("ca.key"), QStringLiteral("-out"),
                               QStringLiteral("ca.pem"), QStringLiteral("-days"), QStringLiteral("2"),
                               QStringLiteral("-subj"), QStringLiteral("/CN=Vantrel Test CA"), QStringLiteral("-addext"),
                               QStringLiteral("basicConstraints=critical,CA:TRUE"), QStringLiteral("-addext"),
                               QStringLiteral("keyUsage=critical,keyCertSign,cRLSign")},
               folder);
    runOpenssl(QStringList{QStringLiteral("req")} + ecKey +
                   QStringList{QStringLiteral("-keyout"), QStringLiteral("server.key"), QStringLiteral("-out"),
                               QStringLiteral("server.csr"), QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1")},
               folder);
    writeFile(folder + QStringLiteral("/server.ext"),
              "subjectAltName=IP:127.0.0.1,DNS:localhost\nbasicConstraints=CA:FALSE\nextendedKeyUsage=serverAuth\n");
    runOpenssl({QStringLiteral("x509"), QStringLiteral("-req"), QStringLiteral("-in"), QStringLiteral("server.csr"),
                QStringLiteral("-CA"), QStringLiteral("ca.pem"), QStringLiteral("-CAkey"), QStringLiteral("ca.key"),
                QStringLiteral("-CAcreateserial"), QStringLiteral("-out"), QStringLiteral("server.pem"),
                QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-extfile"), QStringLiteral("server.ext")},
               folder);
    return TestTls{folder + QStringLiteral("/ca.pem"), folder + QStringLiteral("/server.pem"),
                   folder + QStringLiteral("/server.key")};
}

QList<QSslCertificate> TestTls::authorities() const { return QSslCertificate::fromPath(caFile); }

ServiceHarness::ServiceHarness(std::optional<Json> seed, int mirrors) {
    const QString folder = tempRoot() + QStringLiteral("/standin-service");
    m_tls = TestTls::make(folder + QStringLiteral("/tls"));
    QString seedFile = QStringLiteral(VANTREL_TEST_DATA_DIR "/marlowen/seed.json");
    if (seed) {
        seedFile = folder + QStringLiteral("/seed.json");
        writeFile(seedFile, QByteArray::fromStdString(seed->dump()));
    }
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.start(standinPath(), {QStringLiteral("--seed"), seedFile, QStringLiteral("--cert"), m_tls.certFile,
                                    QStringLiteral("--key"), m_tls.keyFile, QStringLiteral("--mirrors"),
                                    QString::number(mirrors)});
    QByteArray out;
    const bool ready = waitUntil(
        [&] {
            out += m_process.readAllStandardOutput();
            return out.count('\n') >= 2 || m_process.state() == QProcess::NotRunning;
        },
        std::chrono::seconds(10));
    for (const QByteArray& line : out.split('\n')) {
        if (line.startsWith("mirrors "))
            for (const QByteArray& base : line.mid(8).split(',')) m_bases << QUrl(QString::fromLatin1(base));
        if (line.startsWith("control ")) m_control = QUrl(QString::fromLatin1(line.mid(8)));
    }
    if (!ready || m_bases.isEmpty() || m_control.isEmpty())
        ADD_FAILURE() << "the stand-in service did not start: " << out.toStdString();

    m_overrides = std::make_unique<VantrelHttpOverrides>(m_proxyChoice.isStart, m_proxyChoice.suspend, m_proxyChoice.patch);
    m_client = m_overrides->createHttpClient([] { return QByteArrayLiteral("Vantrel tests"); });
}

ServiceHarness::~ServiceHarness() {
    m_api.reset();
    m_client.reset();
    m_process.kill();
    m_process.waitForFinished(5000);
}

RequestSettings ServiceHarness::settings() const {
    RequestSettings settings;
    settings.marlowenMirrorBases = m_bases;
    settings.testCaCertificates = m_tls.authorities();
    return settings;
}

MarlowenApi& ServiceHarness::api() {
    if (!m_api) m_api = std::make_unique<MarlowenApi>(*m_client, settings());
    return *m_api;
}

MarlowenApi ServiceHarness::makeApi(RequestSettings settings) { return MarlowenApi(*m_client, std::move(settings)); }

namespace {

std::pair<int, Json> send(const QUrl& url, const QByteArray& verb, const Json& body) {
    QNetworkAccessManager manager;
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    QNetworkReply* reply =
        manager.sendCustomRequest(request, verb, body.is_null() ? QByteArray() : QByteArray::fromStdString(body.dump()));
    if (!waitUntil([reply] { return reply->isFinished(); }, std::chrono::seconds(10))) return {0, Json()};
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QByteArray answer = reply->readAll();
    reply->deleteLater();
    return {status, answer.isEmpty() ? Json() : Json::parse(answer.toStdString(), nullptr, false)};
}

}  // namespace

void ServiceHarness::setMode(int mirror, const Json& mode) { control("POST", QStringLiteral("/mirrors/%1").arg(mirror), mode); }

void ServiceHarness::control(const QByteArray& verb, const QString& path, const Json& body) {
    QUrl url(m_control);
    url.setPath(path);
    const auto [status, answer] = send(url, verb, body);
    if (status != 200) ADD_FAILURE() << "control " << path.toStdString() << " answered " << status << " " << answer.dump();
}

Json ServiceHarness::controlGet(const QString& pathAndQuery) {
    const auto [status, answer] = send(QUrl(m_control.toString() + pathAndQuery), "GET", nullptr);
    if (status != 200) ADD_FAILURE() << "control " << pathAndQuery.toStdString() << " answered " << status;
    return answer;
}

Json ServiceHarness::journal(int mirror) {
    const Json all = controlGet(QStringLiteral("/journal"));
    if (!all.contains("mirrors") || int(all.at("mirrors").size()) < mirror) return Json::array();
    return all.at("mirrors").at(std::size_t(mirror - 1));
}

QString ServiceHarness::signIn() {
    const MarlowenAuthResult result =
        runTask(api().login(QString::fromLatin1(kEmail), QString::fromLatin1(kPassword)));
    if (!result.token) ADD_FAILURE() << "sign-in failed: " << result.toString().toStdString();
    return result.token.value_or(QString());
}

}  // namespace vantrel::test
