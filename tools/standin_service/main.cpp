// MarlowenStandin, the stand-in of the Marlowen service: its whole API over
// HTTPS on up to four loopback ports (one per mirror), with its data seeded
// from a JSON file and kept in memory, and a control port for tests.

#include <memory>
#include <vector>

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QHostAddress>
#include <QSslCertificate>
#include <QSslKey>
#include <QStringList>
#include <QTextStream>

#include "control_server.h"
#include "mirror_server.h"
#include "service_state.h"

namespace {

// Gives the exit code, so main() can report and leave in one statement.
int failWith(const QString& text) {
    QTextStream(stderr) << "MarlowenStandin: " << text << Qt::endl;
    return 2;
}

// An unreadable file looks like an empty one. The callers notice it one step later: empty text
// fails to parse as JSON and gives a null certificate or key.
QByteArray readAll(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.readAll();
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Stand-in of the Marlowen service on loopback"));
    parser.addHelpOption();
    const QCommandLineOption seedOption(QStringLiteral("seed"), QStringLiteral("JSON file of the service's data"), QStringLiteral("file"));
    const QCommandLineOption certOption(QStringLiteral("cert"), QStringLiteral("PEM certificate of the mirrors"), QStringLiteral("file"));
    const QCommandLineOption keyOption(QStringLiteral("key"), QStringLiteral("PEM private key of the certificate"), QStringLiteral("file"));
    const QCommandLineOption mirrorsOption(QStringLiteral("mirrors"), QStringLiteral("number of mirrors, 1 to 4 (4)"), QStringLiteral("n"), QStringLiteral("4"));
    const QCommandLineOption portsOption(QStringLiteral("ports"), QStringLiteral("ports of the mirrors, comma-separated (0: any free one)"), QStringLiteral("list"));
    const QCommandLineOption controlOption(QStringLiteral("control-port"), QStringLiteral("port of the control server (0: any)"), QStringLiteral("port"), QStringLiteral("0"));
    parser.addOptions({seedOption, certOption, keyOption, mirrorsOption, portsOption, controlOption});
    // Handles --help and unknown options itself by printing a message and ending the process, so
    // the code below sees only known options.
    parser.process(app);

    if (!parser.isSet(seedOption) || !parser.isSet(certOption) || !parser.isSet(keyOption))
        return failWith(QStringLiteral("--seed, --cert and --key are required"));
    bool valid = false;
    const int mirrorCount = parser.value(mirrorsOption).toInt(&valid);
    if (!valid || mirrorCount < 1 || mirrorCount > 4) return failWith(QStringLiteral("--mirrors takes 1 to 4"));
    // Starts with 0 for each mirror, which asks for any free port.
    std::vector<quint16> ports(std::size_t(mirrorCount), 0);
    const QStringList portTexts = parser.value(portsOption).split(QLatin1Char(','), Qt::SkipEmptyParts);
    // A short list leaves the remaining mirrors at 0, and surplus entries are ignored: with three
    // mirrors, "8443,8444" gives 8443, 8444 and 0.
    for (int i = 0; i < portTexts.size() && i < mirrorCount; ++i) ports[std::size_t(i)] = quint16(portTexts[i].toUInt());

    std::unique_ptr<standin::ServiceState> state;
    // Covers both the JSON parse and the ServiceState constructor, so a seed that parses but is
    // rejected by the constructor with an exception ends with the same message.
    try {
        const QByteArray seed = readAll(parser.value(seedOption));
        state = std::make_unique<standin::ServiceState>(standin::Json::parse(seed.toStdString()));
    } catch (const std::exception& e) {
        return failWith(QStringLiteral("the seed does not read: %1").arg(QString::fromUtf8(e.what())));
    }

    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    const QSslCertificate certificate(readAll(parser.value(certOption)));
    // QSslKey must be told the algorithm and is null when the file holds another kind, so EC is
    // tried first and RSA after it. Despite its name, rsaKey then holds whichever of the two could
    // be read.
    const QSslKey key(readAll(parser.value(keyOption)), QSsl::Ec);
    const QSslKey rsaKey = key.isNull() ? QSslKey(readAll(parser.value(keyOption)), QSsl::Rsa) : key;
    if (certificate.isNull() || rsaKey.isNull()) return failWith(QStringLiteral("the certificate or its key does not read"));
    tls.setLocalCertificate(certificate);
    tls.setPrivateKey(rsaKey);

    // Owns the mirrors, while mirrorList holds plain pointers for the control server. Growing this
    // vector moves only the unique_ptrs, not the mirrors, so those pointers stay valid. Everything
    // that refers to *state is declared after it and is therefore destroyed before it.
    std::vector<std::unique_ptr<standin::MirrorServer>> mirrors;
    std::vector<standin::MirrorServer*> mirrorList;
    QStringList bases;
    for (int i = 0; i < mirrorCount; ++i) {
        // Numbered from 1 in creation order, which matches /mirrors/<n> on the control port
        // because mirrorList is filled in the same order.
        auto mirror = std::make_unique<standin::MirrorServer>(i + 1, *state, tls);
        // One port that can't be bound ends the whole program; the mirrors already started are
        // destroyed on return.
        if (!mirror->start(ports[std::size_t(i)]))
            return failWith(QStringLiteral("mirror %1 cannot listen on port %2").arg(i + 1).arg(ports[std::size_t(i)]));
        // Read after start(), when a port requested as 0 has been settled.
        bases << mirror->base().toString();
        mirrorList.push_back(mirror.get());
        mirrors.push_back(std::move(mirror));
    }
    // Created last, since it copies the finished list of pointers: mirrors added later would be
    // unknown to it.
    standin::ControlServer control(*state, mirrorList);
    // Bound to loopback only. The return value is the real port, and 0 means failure, even when 0
    // was requested.
    const quint16 controlPort = control.listen(QHostAddress::LocalHost, quint16(parser.value(controlOption).toUInt()));
    if (controlPort == 0) return failWith(QStringLiteral("the control server cannot listen"));

    // Whoever started us reads the addresses here.
    QTextStream out(stdout);
    // Printed once the mirrors and the control server all listen, so a reader can connect as soon
    // as the lines arrive. Qt::endl flushes, which matters when stdout is a pipe.
    out << "mirrors " << bases.join(QLatin1Char(',')) << Qt::endl;
    out << "control http://127.0.0.1:" << controlPort << Qt::endl;
    return app.exec();
}
