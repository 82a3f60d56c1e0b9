#include <gtest/gtest.h>

#include <filesystem>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "common/app_path.h"
#include "models/script.h"

using namespace vantrel;

TEST(ScriptTest, ContentAndSave) {
    QDir(appPath().scriptsDirPath()).removeRecursively();
    const Script script = Script::create(QStringLiteral("Rewrite"));
    EXPECT_GT(script.id, 0);
    EXPECT_TRUE(script.path().endsWith(QStringLiteral("/scripts/%1.js").arg(script.id)));
    EXPECT_EQ(script.content(), std::nullopt);
    EXPECT_FALSE(QFileInfo::exists(script.path()));

    const Script older = Script{script.id, script.label, QDateTime(QDate(2020, 1, 1), QTime(0, 0), Qt::LocalTime)};
    const Script empty = older.save(QString());
    EXPECT_TRUE(QFileInfo::exists(script.path()));
    EXPECT_EQ(empty.content(), QString());
    EXPECT_GT(empty.lastUpdateTime, older.lastUpdateTime);
    EXPECT_EQ(empty.label, older.label);

    const QString text = QStringLiteral("const main = (config) => config; // ü");
    EXPECT_EQ(empty.save(text).content(), text);
}

// Saved whole or not at all: the new text goes into a file of its own, which
// then takes the old one's place.
TEST(ScriptTest, ASaveReplacesTheFileInOneStepAndLeavesNothingBeside) {
    QDir(appPath().scriptsDirPath()).removeRecursively();
    const Script script = Script::create(QStringLiteral("Rewrite"));
    script.save(QStringLiteral("old text"));
    // A reader that has the old file open: a hard link to it stands in.
    const QString reader = script.path() + QStringLiteral(".reader");
    std::filesystem::create_hard_link(script.path().toStdString(), reader.toStdString());
    script.save(QStringLiteral("new text"));
    QFile old(reader);
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), "old text") << "written in place";
    old.close();
    EXPECT_EQ(script.content(), QStringLiteral("new text"));
    QFile::remove(reader);
    EXPECT_EQ(QDir(appPath().scriptsDirPath()).entryList(QDir::Files), QStringList{QFileInfo(script.path()).fileName()});
}

TEST(ScriptTest, JsonTextAndLookup) {
    const Script script{7, QStringLiteral("s"), QDateTime(QDate(2025, 1, 31), QTime(8, 5, 9), Qt::LocalTime)};
    EXPECT_EQ(dumpJson(script.toJson()), R"({"id":7,"label":"s","lastUpdateTime":"2025-01-31T08:05:09.000000"})");
    EXPECT_EQ(script.toString(), "Script(id: 7, label: s, lastUpdateTime: 2025-01-31 08:05:09.000)");
    const std::vector<Script> scripts = {Script{1, QStringLiteral("a"), {}}, script};
    EXPECT_EQ(getScript(scripts, 7), script);
    EXPECT_EQ(getScript(scripts, std::nullopt), std::nullopt);
    EXPECT_EQ(getScript(scripts, 8), std::nullopt);
}
