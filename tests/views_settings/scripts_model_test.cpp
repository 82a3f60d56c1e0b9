// The scripts page over a real database and the home's scripts folder: the
// name is checked before anything is written, a refused save leaves the file
// as it was, a new script that is never named leaves no file behind, and a
// delete takes the row, the selection and the file.

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QDir>
#include <QFile>

#include "common/app_path.h"
#include "settings_rig.h"
#include "views/settings/scripts_model.h"

using namespace vantrel;
using namespace vantrel::test;

namespace {

QByteArray fileOf(const QString& id) {
    QFile file(appPath().getScriptPath(id));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<none>");
}

QStringList scriptFiles() {
    return QDir(QFileInfo(appPath().getScriptPath("0")).absolutePath()).entryList(QDir::Files);
}

QString idAt(const ScriptsPageModel& model, int row) {
    return model.data(model.index(row), ScriptsPageModel::IdRole).toString();
}

}  // namespace

TEST(ScriptsPage, ANewScriptIsWrittenOnlyOnceItHasAFreeName) {
    SettingsRig rig;
    ScriptsPageModel scripts;
    QAbstractItemModelTester tester(&scripts, QAbstractItemModelTester::FailureReportingMode::Fatal);
    EXPECT_EQ(scripts.editorText(""), "const main = (config) => {\n  return config;\n}");

    // Saved without a title: a name is asked for; cancelling it leaves nothing.
    EXPECT_EQ(scripts.save("", "", "const main = (c) => c;"), "needsName");
    EXPECT_EQ(scripts.labelError("", ""), "Name cannot be empty");
    EXPECT_TRUE(scriptFiles().isEmpty());
    EXPECT_EQ(scripts.count(), 0);

    EXPECT_EQ(scripts.save("", "first", "const main = (c) => c;"), "saved");
    ASSERT_EQ(scripts.count(), 1);
    const QString first = idAt(scripts, 0);
    EXPECT_EQ(fileOf(first), "const main = (c) => c;");

    // A second new script under the same name: refused before any file is written.
    EXPECT_EQ(scripts.labelError("", "first"), "Current Name already exists");
    EXPECT_EQ(scripts.save("", "first", "other"), "Current Name already exists");
    EXPECT_EQ(scriptFiles(), QStringList({first + ".js"}));
    EXPECT_EQ(scripts.count(), 1);
}

TEST(ScriptsPage, ARefusedRenameLeavesTheFileByteIdentical) {
    SettingsRig rig;
    ScriptsPageModel scripts;
    ASSERT_EQ(scripts.save("", "one", "const main = (c) => { return c; } // one"), "saved");
    ASSERT_EQ(scripts.save("", "two", "const main = (c) => c; // two"), "saved");
    const QString one = idAt(scripts, 0);
    const QByteArray before = fileOf(one);

    EXPECT_EQ(scripts.save(one, "two", "changed"), "Current Name already exists");
    EXPECT_EQ(fileOf(one), before);
    EXPECT_EQ(scripts.labelOf(one), "one");
    EXPECT_EQ(scripts.labelError(one, "one"), "") << "its own name is free for it";

    // Its own unchanged name, then a free one: accepted, same id and file.
    EXPECT_EQ(scripts.save(one, "one", "v2"), "saved");
    EXPECT_EQ(fileOf(one), "v2");
    EXPECT_EQ(scripts.save(one, "renamed", "v3"), "saved");
    EXPECT_EQ(idAt(scripts, 0), one);
    EXPECT_EQ(scripts.labelOf(one), "renamed");
    EXPECT_EQ(fileOf(one), "v3");
    EXPECT_EQ(scripts.editorText(one), "v3");
    ASSERT_TRUE(waitUntil([&] {
        const auto stored = globalState().container().overwrite.scriptsProvider().get();
        return stored.size() == 2 && stored[0].label == "renamed";
    }));
}

TEST(ScriptsPage, SelectionAndDelete) {
    SettingsRig rig;
    ScriptsPageModel scripts;
    ASSERT_EQ(scripts.save("", "a", "a"), "saved");
    ASSERT_EQ(scripts.save("", "b", "b"), "saved");
    const QString a = idAt(scripts, 0), b = idAt(scripts, 1);
    scripts.toggle(a);
    EXPECT_EQ(scripts.selectedId(), a);
    scripts.toggle(b);
    EXPECT_EQ(scripts.selectedId(), b) << "a second selection replaces the first";
    scripts.toggle(b);
    EXPECT_EQ(scripts.selectedId(), "");
    scripts.toggle(a);
    EXPECT_TRUE(scripts.back());
    EXPECT_FALSE(scripts.back());

    scripts.toggle(a);
    scripts.remove(a);
    EXPECT_EQ(scripts.selectedId(), "");
    EXPECT_EQ(scripts.count(), 1);
    EXPECT_EQ(scriptFiles(), QStringList({b + ".js"}));

    // A script whose file is gone opens with the template.
    QFile::remove(appPath().getScriptPath(b));
    EXPECT_EQ(scripts.editorText(b), "const main = (config) => {\n  return config;\n}");
}
