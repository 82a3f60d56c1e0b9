/*
 * Runs Picker's save and open flows with the two dialogs overridden, so a test decides which path
 * the user chose and can see what the dialog was offered. A test sets the answer, drives the
 * coroutine to its end with runTask, then compares the returned path with the files under the
 * temporary root. An empty answer stands for a cancelled dialog.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "common/app_path.h"
#include "errors/errors.h"
#include "platform/picker.h"
#include "support/test_support.h"

using vantrel::test::readFile;
using vantrel::test::writeFile;

using namespace vantrel;

namespace {
// The dialogs answer what the test says and remember what they were shown.
class ScriptedPicker : public Picker {
public:
    std::optional<QString> answer;
    QString shownDir;
    QString shownName;

protected:
    QCoro::Task<std::optional<QString>> openFileDialog(QString initialDir) override {
        shownDir = initialDir;
        co_return answer;
    }
    QCoro::Task<std::optional<QString>> saveFileDialog(QString initialDir, QString suggestedName) override {
        shownDir = initialDir;
        shownName = suggestedName;
        co_return answer;
    }
};
}  // namespace

TEST(Picker, SavingATemporaryFileCopiesItAndAlwaysDeletesTheSource) {
    ScriptedPicker picker;
    const QString source = test::tempRoot() + "/tmp/archive";
    writeFile(source, "zip bytes");
    picker.answer = test::tempRoot() + "/chosen/deeper/backup.zip";
    EXPECT_EQ(test::runTask(picker.saveFileWithPath("backup.zip", source)), picker.answer);
    EXPECT_EQ(picker.shownDir, appPath().downloadDirPath());
    EXPECT_EQ(picker.shownName, "backup.zip");
    EXPECT_EQ(readFile(*picker.answer), "zip bytes");
    EXPECT_FALSE(QFileInfo::exists(source));

    // The first save removed the source, so the cancelled case needs it written again.
    writeFile(source, "again");
    picker.answer = std::nullopt;  // cancelled
    EXPECT_EQ(test::runTask(picker.saveFileWithPath("backup.zip", source)), std::nullopt);
    // Cancelling cleans up the temporary file as well; it is a failed copy, tested next, that
    // leaves it in place.
    EXPECT_FALSE(QFileInfo::exists(source));
}

TEST(Picker, AFailedCopyRaisesAndKeepsTheSource) {
    ScriptedPicker picker;
    const QString source = test::tempRoot() + "/tmp/log";
    writeFile(source, "lines");
    // A plain file named blocker sits where the target's folder would have to be made, so the copy
    // cannot succeed.
    writeFile(test::tempRoot() + "/blocker", "a file where a folder is needed");
    picker.answer = test::tempRoot() + "/blocker/inside.log";
    EXPECT_THROW(test::runTask(picker.saveFileWithPath("x.log", source)), AppError);
    // After a failed copy the source is the only place that still holds the data.
    EXPECT_EQ(readFile(source), "lines");
}

TEST(Picker, OpenGivesNameAndPathAndBytesOnlyWhenAsked) {
    ScriptedPicker picker;
    const QString path = test::tempRoot() + "/downloads/my.zip";
    writeFile(path, "content");
    picker.answer = path;
    const auto withoutData = test::runTask(picker.pickerFile(false));
    EXPECT_EQ(withoutData, (PickedFile{"my.zip", path, std::nullopt}));
    // The default argument asks for the content; with false the bytes stay an empty optional, not
    // an empty array.
    const auto withData = test::runTask(picker.pickerFile());
    EXPECT_EQ(withData->bytes, QByteArray("content"));
    picker.answer = std::nullopt;
    EXPECT_EQ(test::runTask(picker.pickerFile()), std::nullopt);
}

TEST(Picker, SavingBytesMakesTheMissingFolders) {
    ScriptedPicker picker;
    picker.answer = test::tempRoot() + "/new/folder/profile.yaml";
    EXPECT_EQ(test::runTask(picker.saveFile("profile.yaml", "proxies: []")), picker.answer);
    EXPECT_EQ(readFile(*picker.answer), "proxies: []");
}
