// The backup and restore page's view models over the app's state and
// actions, against `rclone serve webdav` on loopback: the reachability dot,
// backups and restores on the server and in local files, one at a time, the
// failure dialog, and the WebDAV form with its checks.

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipnewinfo.h>

#include "common/app_path.h"
#include "common/file_ext.h"
#include "core/actions/app_actions.h"
#include "core/core_controller.h"
#include "core/platform_services.h"
#include "core_test_support.h"
#include "l10n/app_localizations.h"
#include "network/http_client.h"
#include "models/subscription_fetcher.h"
#include "platform/picker.h"
#include "settings_rig.h"
#include "views/backup/backup_models.h"
#include "webdav_server.h"

using namespace vantrel;
using namespace vantrel::test;
using namespace std::chrono_literals;

namespace {

// The open and save dialogs, answered by the test.
class AnsweringPicker : public Picker {
public:
    // The pointer leads to the rig's answer and is read again at each dialog, so a test can change
    // the answer between two operations without installing a new picker. An empty answer plays a
    // cancelled dialog. The optional must outlive the picker.
    explicit AnsweringPicker(std::optional<QString>* answer) : m_answer(answer) {}

protected:
    QCoro::Task<std::optional<QString>> openFileDialog(QString) override { co_return *m_answer; }
    QCoro::Task<std::optional<QString>> saveFileDialog(QString, QString) override { co_return *m_answer; }

private:
    std::optional<QString>* m_answer;
};

// The app's state and actions as the page finds them in the app, with the
// app's HTTP client for WebDAV; no core runs.
class BackupRig {
public:
    BackupRig() {
        // The timings are set before the controller and the actions are built, so whatever is made
        // below finds the short values.
        Timings& t = timings();
        t.debounceDefault = 50ms;
        t.loadingMinimum = 0ms;
        t.davConnectTimeout = 2s;
        core = std::make_unique<CoreController>(*service.service, tempRoot() + "/assets");
        ActionContext context{globalState(), globalState().container(), *core, systemOps(), fetcher, {}, {}};
        context.preferences = &rig.preferences();
        context.httpClient = &http;
        actions = std::make_unique<AppActions>(std::move(context));
        // The hooks and the global access point get a bare pointer to the actions, which the rig
        // owns. That is why the destructor takes both back before it frees the actions.
        rig.hooks().setActions(actions.get());
        setAppActions(actions.get());
        installPicker(std::make_unique<AnsweringPicker>(&pickerAnswer));
    }
    // The order counts. Closing the dialogs first releases a task that waits for an answer, then
    // the tasks started since the rig was made get up to 10 s to end, and only then do the picker
    // and the actions go away. Freeing the actions earlier could leave a running task with a
    // dangling pointer.
    ~BackupRig() {
        closeDialogs();
        waitUntil([this] { return spawnedTasksRunning() <= spawnedBefore; }, 10s);
        installPicker(nullptr);
        setAppActions(nullptr);
        rig.hooks().setActions(nullptr);
        actions.reset();
    }

    SettingsProviders& settings() { return rig.settings(); }
    AppContainer& container() { return globalState().container(); }

    void bind(const WebDavServer& server, const QString& password) {
        // No file name is given, so the binding carries the default one, and backups made through
        // it land in backup.zip.
        settings().davSettingProvider.set(DAVProps{server.url(), server.user(), password});
    }

    // The dialogs shown now, closed (dismissed) once read.
    std::vector<DialogRequest> closeDialogs() {
        // The loop below runs over this copy, so closing a dialog cannot disturb the list being
        // walked.
        std::vector<DialogRequest> shown = globalState().dialogs().dialogs()();
        for (const DialogRequest& d : shown) globalState().dialogs().close(d.id, std::nullopt);
        return shown;
    }

    // Runs one operation of the page to its end; gives whether it succeeded.
    bool finish(BackupAndRestoreModel& page, const std::function<bool()>& start) {
        // The spy is attached before the start, so a signal sent from within start() is counted
        // too. A refused start and a failed operation both give false here; tests that must tell
        // them apart call the page directly or look at the dialogs. An operation still silent
        // after 30 s throws, which fails the test instead of passing for a result.
        QSignalSpy finished(&page, &BackupAndRestoreModel::operationFinished);
        if (!start()) return false;
        // A cancelled dialog may end it before the spy could wait.
        if (finished.isEmpty() && !finished.wait(30000)) throw std::runtime_error("the operation did not end");
        return finished.first().first().toBool();
    }

    // Reads the database and not the container, so a test sees what was really stored. Sorting
    // makes the result comparable with a plain list whatever order the query gives.
    std::vector<qint64> profileIds() {
        std::vector<qint64> ids;
        for (const Profile& p : runTask(rig.database().profilesDao().query().get())) ids.push_back(p.id);
        std::sort(ids.begin(), ids.end());
        return ids;
    }

    void addProfile(qint64 id, const QString& label) {
        Profile p = Profile::normal("https://sub.test/" + QString::number(id), label);
        p.id = id;
        container().profiles.put(p);
        // The label goes into the file as its second line, "# Home" for example, so a restored
        // file can be recognised by its content.
        writeFile(appPath().getProfilePath(QString::number(id)), "proxies: []\n# " + label.toUtf8());
        // The row reaches the database some time after the put. Without this wait a backup started
        // next could pack a database that lacks the profile.
        waitUntil([&] {
            const auto ids = profileIds();
            return std::find(ids.begin(), ids.end(), id) != ids.end();
        });
    }

    // Declared first and so counted before any other member is built: tasks left from earlier
    // tests are not waited for. The destructor compares with <= because those may end in the
    // meantime.
    const int spawnedBefore = spawnedTasksRunning();
    TimingsScope timingsScope;
    SettingsRig rig;
    ServiceUnderTest service;
    std::unique_ptr<CoreController> core;
    NetworkSubscriptionFetcher fetcher;
    HttpClient http{[] { return QByteArray("Vantrel test"); }};
    // Works with pointers and references to the members above, so it has to stay below them:
    // members are destroyed in reverse order.
    std::unique_ptr<AppActions> actions;
    std::optional<QString> pickerAnswer;
};

// Gives the names in the archive's own order, which one test compares. An archive that cannot be
// opened gives an empty list.
QStringList zipEntries(const QString& path) {
    QuaZip zip(path);
    if (!zip.open(QuaZip::mdUnzip)) return {};
    return zip.getFileNameList();
}

// A missing archive, a missing entry and an empty entry all give empty bytes, so callers take the
// names from zipEntries() when the difference matters.
QByteArray zipEntry(const QString& path, const QString& name) {
    QuaZip zip(path);
    if (!zip.open(QuaZip::mdUnzip) || !zip.setCurrentFile(name)) return {};
    QuaZipFile file(&zip);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.readAll();
}

// Stores the names exactly as given, "../" included, which is what the crafted archive needs. The
// ASSERT macros return from this function only and require it to return void.
void writeRawArchive(const QString& path, const std::vector<std::pair<QString, QByteArray>>& entries) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QuaZip zip(path);
    ASSERT_TRUE(zip.open(QuaZip::mdCreate));
    for (const auto& [name, content] : entries) {
        QuaZipFile out(&zip);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly, QuaZipNewInfo(name)));
        out.write(content);
        // QuaZip allows one open entry per archive, so each is closed before the next round opens
        // another.
        out.close();
    }
    zip.close();
}

QStringList filesNamed(const QString& root, const QString& name) {
    QStringList found;
    // The Hidden flag also makes the iterator enter hidden folders, so a file dropped in one is
    // still found.
    QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (QFileInfo(path).fileName() == name) found << path;
    }
    return found;
}

// QDir sorts by name by default, so two calls compare equal when the same files are there.
QStringList tempFiles() { return QDir(QDir::tempPath()).entryList(QDir::Files); }

bool reachabilityBecomes(BackupAndRestoreModel& page, const QString& value) {
    // Ten seconds leave ample room for the 2 s connect timeout the rig sets.
    return waitUntil([&] { return page.reachability() == value; }, 10s);
}

}  // namespace

TEST(BackupPage, TheDotFollowsTheServer) {
    BackupRig app;
    // Held by pointer so the test can stop the server halfway while the rig and the pages live on.
    auto server = std::make_unique<WebDavServer>(tempRoot() + "/dav");
    ASSERT_TRUE(server->isRunning());

    BackupAndRestoreModel unbound;
    EXPECT_FALSE(unbound.bound());
    spinFor(200ms);
    EXPECT_EQ(unbound.reachability(), "pending");  // no binding, no check

    app.bind(*server, server->password());
    BackupAndRestoreModel page;
    EXPECT_TRUE(page.bound());
    EXPECT_EQ(page.user(), "backup");
    // The event loop has not turned since the page was made, so no answer can have arrived yet.
    EXPECT_EQ(page.reachability(), "pending");
    EXPECT_TRUE(reachabilityBecomes(page, "up"));
    EXPECT_TRUE(reachabilityBecomes(unbound, "up"));  // the other page follows the binding too

    // The server still answers but refuses the login, and that counts as down: the dot speaks for
    // the whole binding, not just for an open port.
    app.bind(*server, "wrong password");
    EXPECT_TRUE(reachabilityBecomes(page, "down"));
    app.bind(*server, server->password());
    EXPECT_TRUE(reachabilityBecomes(page, "up"));

    // Only the file name changes: no check, so the stopped server goes unnoticed.
    const QString url = server->url();
    server.reset();
    EXPECT_TRUE(page.submitFileName("other.zip"));
    EXPECT_EQ(page.fileName(), "other.zip");
    // A connection to a closed loopback port is refused quickly, so a check would have turned the
    // dot well within this time.
    spinFor(1500ms);
    EXPECT_EQ(page.reachability(), "up");

    // A binding to a server that is down.
    app.settings().davSettingProvider.set(DAVProps{url, "backup", "s3cret pass", "other.zip"});
    EXPECT_TRUE(reachabilityBecomes(page, "up"));  // the same binding as before: unchecked
    // The added slash names the same server, but the address differs as text. That is enough to
    // count as a new binding, and its check meets the stopped server.
    app.settings().davSettingProvider.set(DAVProps{url + "/", "backup", "s3cret pass", "other.zip"});
    EXPECT_TRUE(reachabilityBecomes(page, "down"));

    // Deleting the binding brings the bind row back.
    QSignalSpy boundChanged(&page, &BackupAndRestoreModel::boundChanged);
    // Attached only now, after all the earlier bindings, so the count below covers the deletion
    // alone.
    WebDAVForm form;
    form.start(true);
    form.remove();
    EXPECT_FALSE(page.bound());
    EXPECT_EQ(boundChanged.count(), 1);
}

TEST(BackupPage, BackupThenRestoreOnWebDAVWithEitherStrategy) {
    BackupRig app;
    WebDavServer server(tempRoot() + "/dav");
    ASSERT_TRUE(server.isRunning());
    app.addProfile(1, "Home");
    app.addProfile(2, "Work");
    runTask(app.rig.database().put(db::toCompanion(Script{9, "main", QDateTime::currentDateTime()})));
    writeFile(appPath().getScriptPath("9"), "function main(c) { return c; }");
    // A file in the profiles folder without a row in the database. The list of entries below shows
    // that it stays out of the archive.
    writeFile(appPath().profilesPath() + "/notes.txt", "stray");
    app.bind(server, server.password());
    BackupAndRestoreModel page;
    const QStringList before = tempFiles();

    EXPECT_TRUE(app.finish(page, [&] { return page.backupOnWebDAV(); }));
    std::vector<DialogRequest> shown = app.closeDialogs();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].title, "Backup");
    EXPECT_EQ(shown[0].text, "Backup success");
    EXPECT_EQ(tempFiles(), before);  // the temporary archive is gone

    const QString archive = server.root() + "/Marlowen marlowen/backup.zip";
    ASSERT_TRUE(QFileInfo::exists(archive));
    EXPECT_EQ(zipEntries(archive),
              (QStringList{"database.sqlite", "config.json", "profiles/1.yaml", "profiles/2.yaml", "scripts/9.js"}));
    // Entries are searched unpacked, because compression would hide the password from a plain
    // search. The raw search after the loop covers what lies outside their contents, such as names
    // and headers.
    for (const QString& name : zipEntries(archive))
        EXPECT_FALSE(zipEntry(archive, name).contains(server.password().toUtf8())) << name.toStdString();
    EXPECT_FALSE(readFile(archive).contains(server.password().toUtf8()));

    // A profile only here, and one the archive has that is gone here.
    app.addProfile(3, "Local only");
    app.container().profiles.del(1);
    // Both changes must have reached the database, or the first restore would start from the old
    // rows.
    EXPECT_TRUE(waitUntil([&] { return app.profileIds() == std::vector<qint64>{2, 3}; }));

    // The archive holds profiles 1 and 2, the app has 2 and 3. The compatible strategy merges them
    // into 1, 2, 3; override leaves just the archive's 1 and 2. The order of the rows matters:
    // after the merge profile 3 is still there for override to remove, while the other way round
    // it would be gone and the merge would also give 1, 2.
    const std::vector<std::pair<QString, std::vector<qint64>>> strategies = {
        {"compatible", {1, 2, 3}},
        {"override", {1, 2}},
    };
    for (const auto& [strategy, expected] : strategies) {
        page.setRestoreStrategy(strategy);
        EXPECT_EQ(page.restoreStrategy(), strategy);
        EXPECT_TRUE(app.finish(page, [&] { return page.restoreOnWebDAV("onlyProfiles"); })) << strategy.toStdString();
        shown = app.closeDialogs();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].title, "Restore");
        EXPECT_EQ(shown[0].text, "Restore success");
        EXPECT_EQ(app.profileIds(), expected) << strategy.toStdString();
        // A row is not enough for a restored profile: its file must be in place too, with the text
        // addProfile() wrote.
        EXPECT_EQ(readFile(appPath().getProfilePath("1")), "proxies: []\n# Home");
    }
    // The folder used for unpacking does not outlast the restore.
    EXPECT_FALSE(QFileInfo::exists(appPath().restoreDirPath()));
}

TEST(BackupPage, ACraftedArchiveIsRefusedWithTheFailureDialog) {
    BackupRig app;
    WebDavServer server(tempRoot() + "/dav");
    ASSERT_TRUE(server.isRunning());
    app.addProfile(1, "Home");
    // The settings entry is well formed and comes first, so a restore that applied entries as it
    // read them would change the port before it met the two names that climb out of the folder.
    writeRawArchive(server.root() + "/Marlowen marlowen/crafted.zip",
                    {{"config.json", R"({"version": 6, "patchClashConfig": {"mixed-port": 20000}})"},
                     {"../evil", "written outside"},
                     {"../../evil", "written outside"}});
    app.settings().davSettingProvider.set(DAVProps{server.url(), server.user(), server.password(), "crafted.zip"});
    BackupAndRestoreModel page;
    // Override is the strategy that removes profiles the archive lacks, so profile 1 surviving
    // below shows that the restore stopped before touching the database.
    page.setRestoreStrategy("override");

    // A refused start would give false as well; the dialog checked next shows that the restore
    // really ran and failed.
    EXPECT_FALSE(app.finish(page, [&] { return page.restoreOnWebDAV("all"); }));
    const std::vector<DialogRequest> shown = app.closeDialogs();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].title, "Restore");
    // Only the beginning is compared, since details of the failure may follow it.
    EXPECT_TRUE(shown[0].text.startsWith(AppLocalizations::current().mwActionFailedRetry())) << shown[0].text.toStdString();
    // Searching by name finds the file wherever under the temporary root the two entries might
    // have landed.
    EXPECT_TRUE(filesNamed(tempRoot(), "evil").isEmpty());
    EXPECT_FALSE(QFileInfo::exists(appPath().homeDirPath() + "/evil"));
    EXPECT_FALSE(QFileInfo::exists(appPath().homeDirPath() + "/../evil"));
    EXPECT_EQ(app.profileIds(), std::vector<qint64>{1});
    // The archive asks for port 20000; the default still standing means that none of its settings
    // were taken over.
    EXPECT_EQ(app.settings().patchClashConfigProvider().mixedPort, PatchClashConfig{}.mixedPort);
    EXPECT_FALSE(QFileInfo::exists(appPath().restoreDirPath()));
    // A failure lowers the flag just as a success does, otherwise the page would refuse each later
    // operation.
    EXPECT_FALSE(page.busy());
}

TEST(BackupPage, OneBackupOrRestoreRunsAtATime) {
    BackupRig app;
    WebDavServer server(tempRoot() + "/dav");
    ASSERT_TRUE(server.isRunning());
    app.bind(server, server.password());
    BackupAndRestoreModel page;
    BackupAndRestoreModel otherPage;
    QSignalSpy busy(&page, &BackupAndRestoreModel::busyChanged);
    QSignalSpy finished(&page, &BackupAndRestoreModel::operationFinished);

    // A usable path, so a local backup that slipped past the refusal would leave a file there. Its
    // absence is checked at the end.
    app.pickerAnswer = tempRoot() + "/downloads/mine.zip";
    // No event loop turn lies between this start and the four refusals, so the page has to be busy
    // from the moment the call returns.
    ASSERT_TRUE(page.backupOnWebDAV());
    EXPECT_TRUE(page.busy());
    EXPECT_FALSE(page.backupOnWebDAV());
    EXPECT_FALSE(page.restoreOnWebDAV("all"));
    EXPECT_FALSE(page.backupOnLocal());
    EXPECT_FALSE(page.restoreOnLocal("all"));
    // Another page sees the loading flag.
    EXPECT_TRUE(waitUntil([&] { return otherPage.busy(); }));
    // The lock belongs to the app and not to one page: a page that started nothing is refused too.
    EXPECT_FALSE(otherPage.backupOnLocal());

    ASSERT_TRUE(finished.wait(30000));
    EXPECT_TRUE(finished.first().first().toBool());
    EXPECT_FALSE(page.busy());
    EXPECT_TRUE(waitUntil([&] { return !otherPage.busy(); }));
    // One change up at the start and one down at the end; the refused calls add none.
    EXPECT_EQ(busy.count(), 2);
    EXPECT_FALSE(QFileInfo::exists(app.pickerAnswer.value_or(QString())));
    app.closeDialogs();
}

TEST(BackupPage, LocalBackupAndRestoreReportWhatHappened) {
    BackupRig app;
    app.addProfile(1, "Home");
    BackupAndRestoreModel page;
    const QStringList before = tempFiles();

    // Cancelled dialogs: no message, no archive left behind, the flag down.
    app.pickerAnswer = std::nullopt;
    // A cancelled dialog gives false like a failure does. What tells the two apart is that no
    // dialog is shown afterwards.
    EXPECT_FALSE(app.finish(page, [&] { return page.backupOnLocal(); }));
    EXPECT_FALSE(app.finish(page, [&] { return page.restoreOnLocal("all"); }));
    EXPECT_TRUE(app.closeDialogs().empty());
    EXPECT_EQ(tempFiles(), before);
    EXPECT_FALSE(globalState().loading(LoadingTag::backup_restore).get());

    // One answer serves both dialogs, so the file saved here is the one the restore below picks.
    app.pickerAnswer = tempRoot() + "/downloads/mine.zip";
    EXPECT_TRUE(app.finish(page, [&] { return page.backupOnLocal(); }));
    EXPECT_EQ(app.closeDialogs().size(), 1u);
    EXPECT_EQ(zipEntries(*app.pickerAnswer).first(), "database.sqlite");

    // The profile is removed and the removal awaited, so its return can come only from the
    // restore.
    app.container().profiles.del(1);
    EXPECT_TRUE(waitUntil([&] { return app.profileIds().empty(); }));
    EXPECT_TRUE(app.finish(page, [&] { return page.restoreOnLocal("onlyProfiles"); }));
    EXPECT_EQ(app.closeDialogs().size(), 1u);
    EXPECT_EQ(app.profileIds(), std::vector<qint64>{1});

    // A picked file that cannot be copied fails with the failure dialog.
    app.pickerAnswer = tempRoot() + "/downloads";
    // The answer is now the folder around the archive: it exists, but it cannot be copied as a
    // file.
    EXPECT_FALSE(app.finish(page, [&] { return page.restoreOnLocal("all"); }));
    const std::vector<DialogRequest> shown = app.closeDialogs();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].title, "Restore");
    EXPECT_TRUE(shown[0].text.startsWith(AppLocalizations::current().mwActionFailedRetry()));

    // Called without finish(), as no operation may begin at all: an unknown scope and a missing
    // binding are both refused at the start.
    EXPECT_FALSE(page.restoreOnLocal("everything"));
    EXPECT_FALSE(page.backupOnWebDAV());  // nothing bound
}

TEST(BackupPage, AddressesAndFileNamesAreChecked) {
    // No rig is made here, so the test loads the English texts that it compares with.
    loadAppLocalizations(QStringLiteral("en"), QLocale::c());
    const QString addressTip = "Please enter a valid WebDAV address";
    const std::vector<std::pair<QString, bool>> addresses = {
        {"http://127.0.0.1:8080", true}, {"https://dav.example.com/remote.php/dav", true},
        {"", false}, {"dav.example.com", false}, {"ftp://dav.example.com", false},
        {"file:///etc/passwd", false}, {"javascript:alert(1)", false}, {"https://", false},
    };
    for (const auto& [text, passes] : addresses)
        EXPECT_EQ(backup::addressError(text), passes ? QString() : addressTip) << text.toStdString();

    const QString invalid = AppLocalizations::current().lookupKey("fileNameTip");
    // Guards the table below: had the lookup merely echoed its key, the names would be compared
    // with that key instead of a real message.
    EXPECT_NE(invalid, "fileNameTip");
    // Slashes, backslashes, control characters and two dots in a row are refused, the dots even
    // inside a name as in "x..zip"; an empty name has its own message. The 0x7f character is
    // joined on separately because "\x7fb" in a literal would read the b as another hex digit.
    const std::vector<std::pair<QString, QString>> names = {
        {"backup.zip", ""}, {"my backup 2024-05-01.zip", ""}, {"", "File cannot be empty"},
        {"a/b.zip", invalid}, {"/b.zip", invalid}, {"a\\b.zip", invalid}, {"..", invalid},
        {"x..zip", invalid}, {"a\nb.zip", invalid}, {QString("a") + QChar(0x7f) + "b", invalid}, {"a\tb", invalid},
    };
    for (const auto& [text, message] : names) EXPECT_EQ(backup::fileNameError(text), message) << text.toStdString();
}

TEST(BackupPage, TheFormWritesTheBindingAndKeepsThePasswordProtected) {
    BackupRig app;
    BackupAndRestoreModel page;
    WebDAVForm form;
    form.start(false);
    EXPECT_FALSE(form.editing());
    EXPECT_TRUE(form.passwordHidden());
    QSignalSpy done(&form, &WebDAVForm::done);

    // Nothing is checked before Save, and nothing written while a field fails.
    EXPECT_EQ(form.addressError(), "");
    // One failed save fills the messages of all three fields, not just that of the first.
    EXPECT_FALSE(form.submit());
    EXPECT_EQ(form.addressError(), "Please enter a valid WebDAV address");
    EXPECT_EQ(form.accountError(), "Account cannot be empty");
    EXPECT_EQ(form.passwordError(), "Password cannot be empty");
    // Account and password are good now and the address alone is wrong, which is enough to hold
    // back both the write and the done signal.
    form.setAddress("ftp://dav.example.com");
    form.setAccount("me");
    form.setPassword("p4ss-in-store");
    EXPECT_FALSE(form.submit());
    EXPECT_FALSE(page.bound());
    EXPECT_EQ(done.count(), 0);

    form.setAddress("https://dav.example.com/remote");
    // After a first failed save the messages follow the typing: the new address clears its error
    // without another submit.
    EXPECT_EQ(form.addressError(), "");
    EXPECT_TRUE(form.submit());
    EXPECT_EQ(done.count(), 1);
    EXPECT_EQ(app.settings().davSettingProvider(), (DAVProps{"https://dav.example.com/remote", "me", "p4ss-in-store"}));

    // An edit keeps the archive's name.
    EXPECT_TRUE(page.submitFileName("mine.zip"));
    // Only the account is changed below. Address and password come from the stored binding, and
    // the file name, which is no field of this form, has to survive the save.
    WebDAVForm edit;
    edit.start(true);
    EXPECT_TRUE(edit.editing());
    EXPECT_EQ(edit.password(), "p4ss-in-store");
    edit.setAccount("someone");
    EXPECT_TRUE(edit.submit());
    EXPECT_EQ(app.settings().davSettingProvider(), (DAVProps{"https://dav.example.com/remote", "someone", "p4ss-in-store", "mine.zip"}));
    // A new binding starts with the default name.
    WebDAVForm fresh;
    // Started as new although a binding exists: saving replaces it, and the name "mine.zip" is not
    // carried over.
    fresh.start(false);
    fresh.setAddress("http://127.0.0.1:1");
    fresh.setAccount("other");
    fresh.setPassword("another-secret");
    EXPECT_TRUE(fresh.submit());
    EXPECT_EQ(page.fileName(), "backup.zip");

    // The password lives in the protected store only (the app saves on every settings change).
    app.actions->storeAction().savePreferencesDebounce();
    // Waiting for the user "other" makes sure the file holds the last binding; an earlier save
    // would still name "someone". The checks before at() and value() matter because both throw on
    // a missing key or a value of the wrong type.
    EXPECT_TRUE(waitUntil([&] {
        const std::optional<Json> saved = app.rig.preferences().getConfigMap();
        return saved && saved->contains("davProps") && saved->at("davProps").is_object() &&
               saved->at("davProps").value("user", std::string()) == "other";
    }));
    // The replaced password is searched for as well, since an earlier save could have left it
    // behind.
    for (const char* secret : {"p4ss-in-store", "another-secret"})
        EXPECT_FALSE(readFile(app.rig.preferences().path()).contains(secret)) << secret;
    // The entry holds the newest password, so a new binding overwrites the old secret.
    EXPECT_EQ(runTask(app.rig.secrets.read(Preferences::kDavPasswordEntry)), "another-secret");
}
