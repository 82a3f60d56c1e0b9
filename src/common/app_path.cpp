/*
 * Builds the paths of the app's data files, folders and companion programs. The platform's base
 * folders are read once, when appPath() is first called, and each getter joins fixed names or an
 * id to one of them. Nothing here touches the disk, so a returned path need not exist.
 */
#include "common/app_path.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>

#include "errors/errors.h"
#include "common/utils.h"

namespace vantrel {

namespace {
// Cleaning drops doubled separators: "/data/" and "config.yaml" give "/data/config.yaml".
QString join(const QString& a, const QString& b) { return QDir::cleanPath(a + QLatin1Char('/') + b); }
}  // namespace

QString executableSuffix() {
#ifdef Q_OS_WIN
    return QStringLiteral(".exe");
#else
    return QString();
#endif
}

// AppDataLocation and CacheLocation contain the application's name, so setApplicationIdentity()
// must run before the first appPath() call; a later change of name has no effect.
AppPath::AppPath()
    : m_home(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)),
      m_downloads(QStandardPaths::writableLocation(QStandardPaths::DownloadLocation)),
      m_temp(QDir::tempPath()),
      m_cache(QStandardPaths::writableLocation(QStandardPaths::CacheLocation)) {}

QString AppPath::homeDirPath() const { return m_home; }
QString AppPath::databasePath() const { return join(homeDirPath(), QStringLiteral("database.sqlite")); }
QString AppPath::sharedPreferencesPath() const { return join(homeDirPath(), QStringLiteral("shared_preferences.json")); }
QString AppPath::configFilePath() const { return join(homeDirPath(), QStringLiteral("config.yaml")); }
QString AppPath::profilesPath() const { return join(homeDirPath(), QStringLiteral("profiles")); }
QString AppPath::getProfilePath(const QString& id) const { return join(profilesPath(), id + QStringLiteral(".yaml")); }
QString AppPath::getProvidersRootPath() const { return join(profilesPath(), QStringLiteral("providers")); }
// The providers folder lies inside the profiles folder: id "7" gives profiles/providers/7, next to
// the profile's own profiles/7.yaml.
QString AppPath::getProvidersDirPath(const QString& id) const { return join(getProvidersRootPath(), id); }
QString AppPath::scriptsDirPath() const { return join(homeDirPath(), QStringLiteral("scripts")); }
QString AppPath::getScriptPath(const QString& id) const { return join(scriptsDirPath(), id + QStringLiteral(".js")); }
QString AppPath::backupFilePath() const { return join(homeDirPath(), QStringLiteral("backup.zip")); }
QString AppPath::restoreDirPath() const { return join(homeDirPath(), QStringLiteral("restore")); }
QString AppPath::lockFilePath() const { return join(homeDirPath(), QStringLiteral("Vantrel.lock")); }

QString AppPath::tempFilePath() const {
    return join(m_temp, QStringLiteral("temp") + utils().id());
}

QString AppPath::downloadDirPath() const {
    // Without this check an empty base would pass as a valid path and point at the working
    // directory.
    if (m_downloads.isEmpty()) throw AppError(QStringLiteral("No downloads folder"));
    return m_downloads;
}

QString AppPath::cacheDirPath() const { return m_cache; }

// Asked anew at each call, and Qt needs the application object for it, unlike the folders stored
// in the constructor.
QString AppPath::executableDirPath() const { return QCoreApplication::applicationDirPath(); }
QString AppPath::corePath() const { return join(executableDirPath(), QStringLiteral("VantrelCore") + executableSuffix()); }
QString AppPath::helperPath() const {
    return join(executableDirPath(), QStringLiteral("VantrelHelperService") + executableSuffix());
}
QString AppPath::scriptHostPath() const {
    return join(executableDirPath(), QStringLiteral("VantrelScriptHost") + executableSuffix());
}

const AppPath& appPath() {
    // Created at the first call; C++ makes this initialisation thread-safe, and the object is
    // constant afterwards.
    static const AppPath instance;
    return instance;
}

}  // namespace vantrel
