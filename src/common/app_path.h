#pragma once

#include <QString>

namespace vantrel {

// The one place that knows where the app keeps its data. Directories are not
// created here: writers create what they need.
class AppPath {
public:
    // Looks the platform's folders up once; they stay for the run.
    AppPath();

    // The per-user application-data folder (QStandardPaths::AppDataLocation).
    QString homeDirPath() const;
    QString databasePath() const;
    QString sharedPreferencesPath() const;
    QString configFilePath() const;
    QString profilesPath() const;
    QString getProfilePath(const QString& id) const;
    QString getProvidersRootPath() const;
    QString getProvidersDirPath(const QString& id) const;
    QString scriptsDirPath() const;
    QString getScriptPath(const QString& id) const;
    QString backupFilePath() const;
    QString restoreDirPath() const;
    QString lockFilePath() const;
    // A new name in the temporary folder at every call; the file is not created.
    QString tempFilePath() const;
    // Raises an AppError when the platform reports no downloads folder.
    QString downloadDirPath() const;
    QString cacheDirPath() const;

    QString executableDirPath() const;
    QString corePath() const;
    QString helperPath() const;
    QString scriptHostPath() const;

    // A hook of start-up that has nothing to do on this platform.
    void provisionExternalCore() const {}

private:
    QString m_home;
    QString m_downloads;
    QString m_temp;
    QString m_cache;
};

// The executable suffix of this platform (".exe" on Windows, none elsewhere).
QString executableSuffix();

const AppPath& appPath();

}  // namespace vantrel
