// VantrelCore, the stand-in proxy core: connects to the app's server named on
// its command line and answers the core protocol until the link drops.

#include <QCoreApplication>
#include <QTextStream>
#include <QTimer>

#include "core_env.h"
#include "core_link.h"
#include "standin_core.h"

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        QTextStream(stderr) << "usage: VantrelCore <server name>" << Qt::endl;
        return 2;
    }
    const standin::CoreEnv env = standin::CoreEnv::fromEnvironment();
    if (env.exitBeforeConnect >= 0) return env.exitBeforeConnect;

    standin::CoreLink link(QString::fromLocal8Bit(argv[1]), env.journalPath);
    standin::StandinCore core(env, &link);
    link.onConnected = [&core] { core.connected(); };
    link.onRequest = [&core](const standin::Json& request) { core.handle(request); };
    link.onGaveUp = [] { QCoreApplication::exit(1); };
    // Without the app there is nothing left to do.
    link.onDisconnected = [&link] {
        link.flush();
        QCoreApplication::exit(0);
    };
    QTimer::singleShot(env.connectDelayMs, &link, [&link, &env] { link.connectWithRetry(env.connectTimeoutMs); });
    return app.exec();
}
