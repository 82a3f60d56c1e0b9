/*
 * These tests drive the profile edit form through its setters, getters, signals and awaitable
 * steps, against profiles stored on disk and a scripted local HTTP server. Each test starts from a
 * form opened on profile 5, whose stored file differs from what the server sends, so the file's
 * bytes show where a save took its content from. Edited or uploaded bytes wait in the form and
 * reach the disk only through save(). A step that stops at a dialog is started first, its dialog
 * is then answered, and only after that is its result collected.
 */
#include <gtest/gtest.h>

#include <QSignalSpy>

#include "common/timings.h"
#include "models/download_progress.h"
#include "profiles_rig.h"
#include "views/profiles/profile_edit_form.h"

using namespace vantrel;
using namespace vantrel::test;
using namespace std::chrono_literals;

namespace {

// The order matters: the profile has to be stored before stored(5) can name its file, and both are
// in place before the form opens on the id. "stored", "old" and "new" give three different bodies,
// so an unwanted download would change what a test reads back.
struct FormRig : ProfilesRig {
    FormRig() {
        server.on("/old", subscriptionReply(validProfileYaml("old")));
        server.on("/new", subscriptionReply(validProfileYaml("new")));
        Profile p = profile(5, "Home", "/old");
        // 24 hours is the 1440 minutes the interval field shows. It also differs from the
        // intervals the tests type, so a fallback to it can be recognised.
        p.autoUpdateDuration = std::chrono::hours(24);
        action.putProfile(p);
        writeFile(stored(5).file(), validProfileYaml("stored"));
        form = std::make_unique<ProfileEditForm>();
        form->setProfileId("5");
    }
    // Held by pointer so that a test can destroy the form while the rig lives on. Otherwise it
    // goes before the base rig and its server, as members of a derived struct are destroyed first.
    std::unique_ptr<ProfileEditForm> form;
};

}  // namespace

TEST(ProfileEditForm, OpensWithTheProfileAndItsFileRow) {
    FormRig w;
    EXPECT_EQ(w.form->label(), "Home");
    EXPECT_EQ(w.form->url(), w.server.url("/old"));
    EXPECT_TRUE(w.form->autoUpdate());
    EXPECT_EQ(w.form->interval(), "1440");
    EXPECT_TRUE(w.form->isUrlProfile());
    EXPECT_FALSE(w.form->hasFileInfo());
    // Opening the form does not fill the file row; it stays empty until this call.
    w.form->readFileInfo();
    EXPECT_TRUE(w.form->hasFileInfo());
    EXPECT_TRUE(w.form->fileInfoText().endsWith("  ·  Just now")) << w.form->fileInfoText().toStdString();

    // A profile without a file gets an empty one, and the row shows 0 B.
    w.action.putProfile(w.profile(6, "file", QString()));
    ProfileEditForm other;
    other.setProfileId("6");
    other.readFileInfo();
    EXPECT_TRUE(QFileInfo::exists(w.stored(6).file()));
    EXPECT_TRUE(other.fileInfoText().startsWith("0B")) << other.fileInfoText().toStdString();
    EXPECT_FALSE(other.isUrlProfile());
}

TEST(ProfileEditForm, InvalidFieldsBlockTheSaveWithTheirMessages) {
    FormRig w;
    struct Case {
        QString label, url, interval;
        bool autoUpdate;
        QString labelError, urlError, intervalError;
    };
    const QString url = w.server.url("/old");
    // Each row breaks one field and leaves the other two valid, so the two empty messages show
    // that a fault in one field does not spill over to the others.
    const Case cases[] = {
        {"", url, "60", true, "Please input the profile name", "", ""},
        {"a", "", "60", true, "", "Please input the profile URL", ""},
        {"a", "not a link", "60", true, "", "Please input a valid profile URL", ""},
        {"a", url, "", true, "", "", "Please enter the auto update interval time"},
        {"a", url, "ten", true, "", "", "Please input a valid interval time format"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label.toStdString() + " " + c.url.toStdString() + " " + c.interval.toStdString());
        w.form->setLabel(c.label);
        w.form->setUrl(c.url);
        w.form->setInterval(c.interval);
        w.form->setAutoUpdate(c.autoUpdate);
        // One form serves all rows, so a message must also go away again: the second row expects
        // an empty label error right after the first row caused one.
        EXPECT_FALSE(runTask(w.form->save()));
        EXPECT_EQ(w.form->labelError(), c.labelError);
        EXPECT_EQ(w.form->urlError(), c.urlError);
        EXPECT_EQ(w.form->intervalError(), c.intervalError);
        // The form holds "a" or an empty name by now, so "Home" can only come from the untouched
        // store.
        EXPECT_EQ(w.stored(5).label, "Home") << "nothing stored";
    }
}

TEST(ProfileEditForm, ANameAndIntervalAreStoredWithoutADownload) {
    FormRig w;
    w.form->setLabel("Renamed");
    w.form->setInterval("12");
    EXPECT_TRUE(runTask(w.form->save()));
    EXPECT_EQ(w.stored(5).label, "Renamed");
    EXPECT_EQ(w.stored(5).autoUpdateDuration, std::chrono::minutes(12));
    // A download started by mistake needs time to reach the server; without this wait a count of 0
    // would prove nothing.
    spinFor(150ms);
    EXPECT_EQ(w.server.count("/old"), 0);
    EXPECT_EQ(readFile(w.stored(5).file()), validProfileYaml("stored"));

    // Zero passes; with the switch off a hidden interval that is no number keeps the one the form opened with.
    w.form->setInterval("0");
    EXPECT_TRUE(runTask(w.form->save()));
    EXPECT_EQ(w.stored(5).autoUpdateDuration, std::chrono::minutes(0));
    w.form->setAutoUpdate(false);
    w.form->setInterval("x");
    // The store holds 0 minutes from the save before, so the 24 hours expected below must come
    // from the form's opening value and not from the last one saved.
    EXPECT_TRUE(runTask(w.form->save()));
    EXPECT_FALSE(w.stored(5).autoUpdate);
    EXPECT_EQ(w.stored(5).autoUpdateDuration, std::chrono::hours(24));
}

TEST(ProfileEditForm, ANewUrlDownloadsWithItsProgressWhileTheFormStaysOpenAndOnlyThenIsStored) {
    FormRig w;
    // A slow server: the new profile in four pieces.
    const QByteArray body = validProfileYaml("new");
    ScriptedHttpServer::Reply slow;
    // Each length is the difference of two rounded bounds, so no byte is lost when the size does
    // not divide by four: 10 bytes have bounds 0, 2, 5, 7, 10 and make pieces of 2, 3, 2 and 3.
    for (int i = 0; i < 4; ++i) slow.chunks << body.mid(i * body.size() / 4, (i + 1) * body.size() / 4 - i * body.size() / 4);
    // The gaps keep the download running long enough to look at the form in the middle of it.
    slow.chunkGap = 150ms;
    w.server.on("/slow", slow);
    w.form->setUrl(w.server.url("/slow"));
    w.form->setLabel("Typed");
    w.form->setInterval("60");
    // Connected before submit(), so that no signal is missed and the count covers the whole run.
    QSignalSpy done(w.form.get(), &ProfileEditForm::done);
    w.form->submit();

    ASSERT_TRUE(waitUntil([] { return globalState().dialogs().dialogs()().size() == 1; }));
    // A copy, because the list is empty once the download ends.
    const DialogRequest shown = globalState().dialogs().dialogs()().front();
    EXPECT_EQ(shown.view, "DownloadProgressDialog");
    EXPECT_EQ(shown.properties.value("title"), "Edit");
    EXPECT_EQ(shown.properties.value("cancelText"), "Cancel");
    auto* progress = qobject_cast<DownloadProgress*>(shown.properties.value("progress").value<QObject*>());
    ASSERT_NE(progress, nullptr);
    // The first bytes show that the transfer is under way, so the checks that follow see the form
    // during the download, not before it.
    ASSERT_TRUE(waitUntil([&] { return progress->receivedBytes() > 0; }));
    EXPECT_TRUE(w.form->saving());
    EXPECT_EQ(done.count(), 0) << "the form stays open while it downloads";
    EXPECT_EQ(w.stored(5).url, w.server.url("/old")) << "nothing is stored before the download ends";

    ASSERT_TRUE(waitUntil([&] { return done.count() == 1; }, 10s));
    EXPECT_TRUE(globalState().dialogs().dialogs()().empty());
    EXPECT_FALSE(w.form->saving());
    const Profile saved = w.stored(5);
    EXPECT_EQ(saved.url, w.server.url("/slow"));
    EXPECT_EQ(saved.label, "Typed");
    EXPECT_EQ(saved.autoUpdateDuration, std::chrono::minutes(60));
    // Comparing the whole body shows that all four pieces were joined in order.
    EXPECT_EQ(readFile(saved.file()), body);
    w.form.reset();
    EXPECT_EQ(w.autoApplies, 1) << "closing applies the current profile again";
}

TEST(ProfileEditForm, AFailedOrCancelledDownloadKeepsTheStoredProfileAndTheTypedText) {
    TimingsScope timingsScope;
    // This is the 0.2 s named in the message expected for "/silent"; change both together.
    timings().subscriptionStallTimeout = 200ms;
    FormRig w;
    ScriptedHttpServer::Reply silent;
    silent.never = true;
    w.server.on("/silent", silent);
    w.server.on("/gone", subscriptionReply("expired", 404));
    ScriptedHttpServer::Reply trickle = subscriptionReply(QByteArray(100000, '#'));
    // The large body sent slowly leaves time to cancel after the first bytes and before the last.
    trickle.trickle = 5ms;
    w.server.on("/trickle", trickle);
    // Taken once before the loop, so every case is compared with the original state and damage
    // from an earlier case would still show.
    const Profile before = w.stored(5);
    const QByteArray fileBefore = readFile(before.file());
    struct Case {
        const char* path;
        QString message;  // empty: the user cancels
    };
    const Case cases[] = {
        {"/silent", "Connection timed out. Please try again later.\nNo data arrived for 0.2 s."},
        {"/gone", "Network is unstable. Check your connection and try again.\nThe server answered with HTTP status 404."},
        {"/trickle", QString()},
    };
    QSignalSpy done(w.form.get(), &ProfileEditForm::done);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // With a query added, the check of url() below shows that the field keeps the whole text
        // as typed.
        const QString typed = w.server.url(c.path) + "?typed";
        w.form->setUrl(typed);
        w.form->setLabel("Typed");
        // The task is kept, not awaited, because it stays pending while the test deals with its
        // dialogs.
        auto saving = w.form->save();
        ASSERT_TRUE(waitUntil([] { return !globalState().dialogs().dialogs()().empty(); }));
        const DialogRequest progress = globalState().dialogs().dialogs()().front();
        ASSERT_EQ(progress.view, "DownloadProgressDialog");
        if (c.message.isEmpty()) {
            auto* shown = qobject_cast<DownloadProgress*>(progress.properties.value("progress").value<QObject*>());
            // Waiting for bytes makes this the cancelling of a running transfer, not of one that
            // has yet to start.
            ASSERT_TRUE(waitUntil([&] { return shown->receivedBytes() > 0; }));
            QMetaObject::invokeMethod(shown, "cancel");  // as the view's button does
            EXPECT_FALSE(runTask(std::move(saving), 5s));
            EXPECT_TRUE(globalState().dialogs().dialogs()().empty()) << "no error follows a cancel";
        } else {
            // The failure is a message with one button that stays until it is read.
            ASSERT_TRUE(waitUntil([] {
                // The count alone is not enough: the progress dialog also makes one, so the kind
                // tells when the message has taken its place.
                const auto open = globalState().dialogs().dialogs()();
                return open.size() == 1 && open.front().kind == DialogRequest::Kind::message;
            }, 5s));
            // Long enough to notice a message that closes by itself; the list is then read afresh.
            spinFor(300ms);
            const auto open = globalState().dialogs().dialogs()();
            ASSERT_EQ(open.size(), 1u);
            EXPECT_EQ(open.front().title, "Edit");
            EXPECT_EQ(open.front().text, c.message);
            EXPECT_FALSE(open.front().cancelable);
            // The save waits for this answer. It still ends false, since even a true here only
            // confirms that the message was read.
            globalState().dialogs().close(open.front().id, QVariant(true));
            EXPECT_FALSE(runTask(std::move(saving), 5s));
        }
        EXPECT_EQ(done.count(), 0) << "the form stays open";
        EXPECT_FALSE(w.form->saving());
        EXPECT_EQ(w.form->url(), typed) << "the typed text is there to mend";
        EXPECT_EQ(w.form->label(), "Typed");
        EXPECT_EQ(w.stored(5), before) << "the stored profile is as it was";
        EXPECT_EQ(readFile(before.file()), fileBefore);
    }
}

TEST(ProfileEditForm, AnEditedFileIsCheckedByTheCoreThenStoredOnSave) {
    FormRig w;
    w.form->readFileInfo();
    EXPECT_EQ(w.form->loadEditorText(), QString::fromUtf8(validProfileYaml("stored")));

    // The editor's save: the core refuses, the editor stays, its message shows.
    QSignalSpy editorDone(w.form.get(), &ProfileEditForm::editorDone);
    // The unclosed bracket is broken YAML. The task cannot finish until its message is answered,
    // so running it to the end before answerDialog() would hang.
    auto refused = w.form->runSaveEdit("proxies: [unclosed");
    const DialogRequest message = w.answerDialog(true);
    EXPECT_FALSE(runTask(std::move(refused)));
    EXPECT_EQ(message.title, "tip");
    EXPECT_FALSE(message.text.isEmpty());
    EXPECT_EQ(editorDone.count(), 0);
    EXPECT_FALSE(w.form->hasPendingBytes());

    const QByteArray edited = validProfileYaml("edited");
    EXPECT_TRUE(runTask(w.form->runSaveEdit(QString::fromUtf8(edited))));
    EXPECT_EQ(editorDone.count(), 1);
    ASSERT_TRUE(w.form->hasPendingBytes());
    EXPECT_EQ(*w.form->pendingBytes(), edited);
    // The row now gives the size of the waiting bytes, although the file on disk is still the old
    // one.
    EXPECT_TRUE(w.form->fileInfoText().startsWith(QString::number(edited.size()) + "B"));
    EXPECT_EQ(readFile(w.stored(5).file()), validProfileYaml("stored")) << "nothing stored before the form's save";

    // Saving with auto update on asks whether to turn it off.
    auto saving = w.form->save();
    const DialogRequest question = w.answerDialog(true);
    EXPECT_TRUE(runTask(std::move(saving)));
    EXPECT_EQ(question.text, "The profile has been modified. Do you want to disable auto update?");
    EXPECT_FALSE(w.stored(5).autoUpdate);
    EXPECT_EQ(readFile(w.stored(5).file()), edited);
    EXPECT_FALSE(w.form->hasPendingBytes());
    spinFor(100ms);
    // New content with an unchanged URL is stored as it is; a download here would have replaced
    // the edit.
    EXPECT_EQ(w.server.count("/old"), 0);
}

TEST(ProfileEditForm, ARejectedUploadLeavesTheStoredFileByteForByteAndSaysWhy) {
    FormRig w;
    // With auto update on, the save of waiting bytes may ask about turning it off; switched off,
    // the core's message is the one dialog to answer.
    w.form->setAutoUpdate(false);
    const QByteArray before = readFile(w.stored(5).file());
    const std::optional<QDateTime> dateBefore = w.stored(5).lastUpdateDate;
    // Set directly, the bytes skip the check made by runSaveEdit(), so it is the save itself that
    // has to refuse them.
    w.form->setPendingBytes("proxies: [unclosed");
    auto saving = w.form->save();
    const DialogRequest message = w.answerDialog(true);
    EXPECT_FALSE(runTask(std::move(saving))) << "the form stays open";
    EXPECT_EQ(message.title, "tip");
    EXPECT_FALSE(message.text.isEmpty()) << "the core's message";
    EXPECT_EQ(readFile(w.stored(5).file()), before);
    EXPECT_EQ(w.stored(5).lastUpdateDate, dateBefore);
    // A refused save keeps the bytes waiting, where a successful one clears them.
    EXPECT_TRUE(w.form->hasPendingBytes());
    EXPECT_FALSE(w.form->saving());
}

TEST(ProfileEditForm, LeavingAsksAboutWaitingBytesAndEditorChanges) {
    FormRig w;
    QSignalSpy done(w.form.get(), &ProfileEditForm::done);
    runTask(w.form->runRequestClose());
    EXPECT_EQ(done.count(), 1) << "nothing waiting: it closes at once";

    w.form->setPendingBytes(validProfileYaml("pending"));
    auto closing = w.form->runRequestClose();
    // Declining means leaving without saving, not staying: done is still emitted, which takes the
    // running count from 1 to 2.
    const DialogRequest asked = w.answerDialog(false);
    runTask(std::move(closing));
    EXPECT_EQ(asked.text, "The file has been modified. Do you want to save the changes?");
    EXPECT_EQ(done.count(), 2);
    EXPECT_FALSE(w.form->hasPendingBytes()) << "declined: the bytes are dropped";
    EXPECT_EQ(readFile(w.stored(5).file()), validProfileYaml("stored"));

    // The editor's guard: an unchanged text leaves at once; a declined cache keeps the pending bytes as they were.
    QSignalSpy editorDone(w.form.get(), &ProfileEditForm::editorDone);
    // The waiting bytes were dropped above, so the editor loads the stored file's text again, and
    // passing it back unchanged raises no question.
    const QString text = w.form->loadEditorText();
    runTask(w.form->runLeaveEditor("Home", text));
    EXPECT_EQ(editorDone.count(), 1);
    auto leaving = w.form->runLeaveEditor("Home", text + "# more\n");
    // Answering no drops the added line but still leaves the editor, so editorDone rises to 2 and
    // no bytes are left waiting.
    const DialogRequest cache = w.answerDialog(false);
    runTask(std::move(leaving));
    EXPECT_EQ(cache.title, "Home");
    EXPECT_EQ(cache.text, "Do you want to cache the changes?");
    EXPECT_EQ(editorDone.count(), 2);
    EXPECT_FALSE(w.form->hasPendingBytes());
}
