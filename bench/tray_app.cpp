// The app as `vantrel` starts it, for scripts/bench_tray.py. With
// "--empty-window" the app's window is an empty hidden one: the same start-up,
// core, timers and tray, without the views. The difference between the two is
// what the views cost while the window is hidden in the tray. With
// "--profile FILE" the home gets that profile (id 1) before the start, so the
// proxy has a configuration to start with.
#include <QApplication>
#include <QFile>
#include <QQmlAbstractUrlInterceptor>
#include <QQmlApplicationEngine>

#include "app/app_root.h"
#include "app/main_window.h"
#include "common/app_path.h"
#include "common/file_ext.h"
#include "common/task.h"
#include "core/platform_services.h"
#include "database/database.h"
#include "database/profiles_dao.h"
#include "models/profile.h"
#include "platform/single_instance_lock.h"
#include "preferences/keychain_secret_store.h"
#include "preferences/preferences.h"

using namespace vantrel;

namespace {

class EmptyWindow : public QQmlAbstractUrlInterceptor {
public:
    QUrl intercept(const QUrl& url, DataType type) override {
        if (type == QmlFile && url == QUrl(QStringLiteral("qrc:/Vantrel/Main.qml")))
            return QUrl(QStringLiteral("qrc:/bench/EmptyWindow.qml"));
        return url;
    }
};

QCoro::Task<> startApp(AppRoot& root, QString profileFile) {
    if (!profileFile.isEmpty()) {
        Profile profile = Profile::normal({}, QStringLiteral("bench"));
        profile.id = 1;
        QFile source(profileFile);
        if (!source.open(QIODevice::ReadOnly)) qFatal("cannot read the profile %s", qPrintable(profileFile));
        safeWriteAsString(profile.file(), QString::fromUtf8(source.readAll()));
        db::Batch batch;
        db::database().profilesDao().putAllWithBatch(batch, {db::toCompanion(profile, 0)});
        auto committing = db::database().commit(std::move(batch));
        co_await std::move(committing);
    }
    auto starting = root.start(systemOps().version());
    co_await std::move(starting);
}

}  // namespace

int main(int argc, char* argv[]) {
    registerPlugins();
    setApplicationIdentity();
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    if (!singleInstanceLock().acquire()) return 1;

    setApplicationStyle();
    QQmlApplicationEngine engine;
    EmptyWindow emptyWindow;
    if (QCoreApplication::arguments().contains(QStringLiteral("--empty-window"))) engine.addUrlInterceptor(&emptyWindow);
    KeychainSecretStore secrets;
    installPreferences(std::make_unique<Preferences>(appPath().sharedPreferencesPath(), secrets));
    AppRoot root(engine, db::database(), preferences());
    const QStringList args = QCoreApplication::arguments();
    const qsizetype profileArg = args.indexOf(QStringLiteral("--profile"));
    spawn(startApp(root, profileArg >= 0 ? args.value(profileArg + 1) : QString()), QStringLiteral("start-up"));
    return QApplication::exec();
}
