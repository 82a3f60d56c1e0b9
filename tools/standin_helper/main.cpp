// VantrelHelperService, the stand-in helper service: on 127.0.0.1 it starts
// and stops the core beside it for the app. Its real form is privileged, so
// it starts nothing but that core, pinned by digest, with a pipe-name argument.

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QHttpServer>
#include <QHttpServerRequest>
#include <QHttpServerResponse>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTextStream>

namespace {

// Used when neither the argument nor the environment variable names a port.
constexpr quint16 kDefaultPort = 47890;

using Status = QHttpServerResponder::StatusCode;

void say(const QString& text) { QTextStream(stderr) << "VantrelHelperService: " << text << Qt::endl; }

// Reads through the device, so the binary isn't loaded into memory at once. An empty result means
// the file couldn't be opened or read, and callers test for that.
QByteArray sha256Hex(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&file)) return {};
    return hash.result().toHex();
}

// The core's only argument: the app's pipe name, "VantrelCore_" and 0 to 9999,
// as a socket path here or the Windows pipe name. Nothing that could read as
// an option or climb out of a folder.
bool isPipeName(const QString& arg) {
    // The folder part is optional, but when given it must be absolute. /tmp/VantrelCore_42 and
    // VantrelCore_0 match, while tmp/VantrelCore_42, VantrelCore_007 and VantrelCore_10000 don't.
    static const QRegularExpression pattern(QStringLiteral(
        R"(^(?:\\\\\.\\pipe\\|(?:/[^/\x00-\x1f]+)*/)?VantrelCore_(?:0|[1-9][0-9]{0,3})$)"));
    // The pattern lets dots through in folder names, so /tmp/../VantrelCore_1 would match it;
    // whole "." and ".." segments are refused here, while a folder such as a..b stays allowed.
    return pattern.match(arg).hasMatch() && !arg.contains(QStringLiteral("/../")) && !arg.contains(QStringLiteral("/./"));
}

// Owns at most one core process. The digest is taken once, at construction, and is the reference
// for both ping() and start(), so replacing the binary on disk needs a restart of the helper
// before the new one can run.
class Helper {
public:
    explicit Helper(const QString& corePath) : m_corePath(corePath), m_digest(sha256Hex(corePath)) {
        m_core.setProgram(corePath);
        // The core's error output appears in the helper's own, while its standard output is
        // dropped, which keeps the helper's stdout to the line that announces the port.
        m_core.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_core.setStandardOutputFile(QProcess::nullDevice());
    }

    QHttpServerResponse ping() const {
        // An empty digest means the core was unreadable when the helper started, so the answer is
        // a 500 instead of an empty text.
        if (m_digest.isEmpty()) return QHttpServerResponse(Status::InternalServerError);
        return QHttpServerResponse(QByteArrayLiteral("text/plain"), m_digest);
    }

    // Checks the request, then the binary, and only then touches the running core. The digest is
    // computed afresh on each call. The waits block the event loop, so no other request is
    // answered meanwhile.
    QHttpServerResponse start(const QHttpServerRequest& request) {
        // A body that isn't JSON gives a null document whose lookups yield empty texts, so one
        // condition below covers bad JSON, missing fields and wrong values.
        const QJsonDocument body = QJsonDocument::fromJson(request.body());
        const QString path = body.object().value(QStringLiteral("path")).toString();
        const QString arg = body.object().value(QStringLiteral("arg")).toString();
        // The path is compared as text with m_corePath: another spelling of the same file is
        // refused too.
        if (!body.isObject() || path != m_corePath || !isPipeName(arg)) {
            say(QStringLiteral("refused to start \"%1\" with \"%2\"").arg(path, arg));
            return QHttpServerResponse(Status::Forbidden);
        }
        // The binary must still be the one whose digest /ping gave.
        if (m_digest.isEmpty() || sha256Hex(m_corePath) != m_digest) {
            say(QStringLiteral("refused to start %1: its digest changed").arg(m_corePath));
            return QHttpServerResponse(Status::Forbidden);
        }
        // Comes after all the checks, so a refused request leaves a running core alone. It must
        // precede start(), because a QProcess that is still running can't be started again.
        stopCore();
        m_core.setArguments({arg});
        m_core.start();
        // Success means only that the process has started, not that it has connected to its pipe.
        if (!m_core.waitForStarted(2000)) {
            say(QStringLiteral("could not start %1: %2").arg(m_corePath, m_core.errorString()));
            return QHttpServerResponse(Status::InternalServerError);
        }
        return QHttpServerResponse(Status::Ok);
    }

    QHttpServerResponse stop() {
        stopCore();
        return QHttpServerResponse(Status::Ok);
    }

    void stopCore() {
        if (m_core.state() == QProcess::NotRunning) return;
        // kill() doesn't ask the core to close down. The wait, up to two seconds, lets QProcess
        // notice the exit, so that its state is NotRunning before the next start.
        m_core.kill();
        m_core.waitForFinished(2000);
    }

private:
    QString m_corePath;
    QByteArray m_digest;
    QProcess m_core;
};

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // An argument wins over the environment variable.
    QString portText = argc > 1 ? QString::fromLocal8Bit(argv[1]) : qEnvironmentVariable("VANTREL_HELPER_PORT");
    bool ok = true;
    // ok starts out true because an empty text skips the parse. "abc" and "-1" clear it; 70000
    // parses and is caught by the range check below.
    const uint port = portText.isEmpty() ? kDefaultPort : portText.toUInt(&ok);
    if (argc > 2 || !ok || port > 65535) {
        QTextStream(stderr) << "usage: VantrelHelperService [port]" << Qt::endl;
        return 2;
    }

    const QString corePath = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("VantrelCore"));
    Helper helper(corePath);
    // Without this, a core started here could outlive the helper's event loop.
    QObject::connect(&app, &QCoreApplication::aboutToQuit, [&helper] { helper.stopCore(); });

    // Declared after helper, so it's destroyed first and the routes never hold a dangling
    // reference to it.
    QHttpServer server;
    server.route(QStringLiteral("/ping"), QHttpServerRequest::Method::Get, [&helper] { return helper.ping(); });
    server.route(QStringLiteral("/start"), QHttpServerRequest::Method::Post,
                 [&helper](const QHttpServerRequest& request) { return helper.start(request); });
    server.route(QStringLiteral("/stop"), QHttpServerRequest::Method::Post, [&helper] { return helper.stop(); });

    // Returns the port really bound, or 0 on failure, which is why 0 can be asked for and still be
    // told apart from an error.
    const quint16 bound = server.listen(QHostAddress::LocalHost, quint16(port));
    if (bound == 0) {
        say(QStringLiteral("cannot listen on 127.0.0.1:%1").arg(port));
        return 1;
    }
    // Port 0 picks a free one; whoever started us reads it here.
    QTextStream(stdout) << "listening on 127.0.0.1:" << bound << Qt::endl;

    // Written only after listening succeeded, so the port in it is the bound one, as in "RUNNING
    // 1234 47890". A failed write is reported, but the helper still serves.
    const QString stateFile = qEnvironmentVariable("VANTREL_HELPER_STATE_FILE");
    if (!stateFile.isEmpty()) {
        QFile state(stateFile);
        if (state.open(QIODevice::WriteOnly | QIODevice::Truncate))
            state.write(QStringLiteral("RUNNING %1 %2\n").arg(QCoreApplication::applicationPid()).arg(bound).toUtf8());
        else say(QStringLiteral("cannot write the state file %1").arg(stateFile));
    }
    return app.exec();
}
