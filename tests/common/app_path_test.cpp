/*
 * Pins the layout of the application's paths: data files hang off one home directory, and the
 * executables sit in the folder of the running program. The tests compare the strings given by
 * appPath() and also check that asking for a path leaves the disk untouched and that later changes
 * to the environment do not move the paths.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>

#include "common/app_path.h"
#include "support/test_support.h"

using namespace vantrel;

TEST(AppPathTest, EverythingLivesUnderTheHomeDirectory) {
    const QString home = appPath().homeDirPath();
    EXPECT_TRUE(home.startsWith(test::tempRoot())) << home.toStdString();
    EXPECT_EQ(appPath().getProfilePath("42"), home + "/profiles/42.yaml");
    EXPECT_EQ(appPath().getScriptPath("7"), home + "/scripts/7.js");
    EXPECT_EQ(appPath().getProvidersDirPath("42"), home + "/profiles/providers/42");
    EXPECT_EQ(appPath().databasePath(), home + "/database.sqlite");
    EXPECT_EQ(appPath().sharedPreferencesPath(), home + "/shared_preferences.json");
    EXPECT_EQ(appPath().configFilePath(), home + "/config.yaml");
    EXPECT_EQ(appPath().lockFilePath(), home + "/Vantrel.lock");
    EXPECT_EQ(appPath().restoreDirPath(), home + "/restore");
    // Holds only while no earlier code in this process has created the home directory.
    EXPECT_FALSE(QDir(home).exists());  // nothing is created here
}

TEST(AppPathTest, TemporaryNamesAreFreshAndExecutablesSitBesideTheApp) {
    // Two calls in a row must differ, so a caller that needs the same file again has to keep the
    // returned path.
    EXPECT_NE(appPath().tempFilePath(), appPath().tempFilePath());
    EXPECT_TRUE(QFileInfo(appPath().tempFilePath()).fileName().startsWith("temp"));
    const QString core = appPath().corePath();
    const QString home = appPath().homeDirPath();
    const QByteArray dataHome = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", QByteArray("/elsewhere"));
    EXPECT_EQ(appPath().corePath(), core);
    EXPECT_EQ(appPath().homeDirPath(), home);  // looked up once, fixed for the run
    // The environment belongs to the whole process, so the value read above is put back for the
    // tests that follow.
    qputenv("XDG_DATA_HOME", dataHome);
    EXPECT_EQ(QFileInfo(core).dir().path(), QCoreApplication::applicationDirPath());
    EXPECT_EQ(QFileInfo(core).fileName(), "VantrelCore" + executableSuffix());
    EXPECT_EQ(QFileInfo(appPath().helperPath()).fileName(), "VantrelHelperService" + executableSuffix());
}
