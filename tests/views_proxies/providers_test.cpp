/*
 * Checks external proxy and rule providers, from their description text to the files they are
 * stored in. A test that needs a core makes a ProvidersRig first: it serves provider bodies over
 * loopback, applies a profile that names them and points the view context at its own container.
 * ProvidersModel, made afterwards without arguments, works on that state. Results are read from
 * three sides: the model's roles, the rig's journal of core calls and the bytes on disk. Work that
 * ends later is awaited with runTask or waitUntil before it is checked.
 */
#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "actions_test_support.h"
#include "common/app_path.h"
#include "errors/errors.h"
#include "loopback_servers.h"
#include "platform/picker.h"
#include "providers/dialog_queue.h"
#include "support/test_support.h"
#include "views/proxies/providers_logic.h"
#include "views/proxies/providers_model.h"
#include "views/proxies/proxies_context.h"

using namespace vantrel;
using namespace vantrel::test;

namespace {

// Both the body served for "good" and the bytes expected on disk after an update, so a download
// must be stored unchanged. Its three entries give the count of 3 checked below.
const QByteArray kThreeProxies =
    "proxies:\n"
    "  - {name: p1, type: http, server: 127.0.0.1, port: 11}\n"
    "  - {name: p2, type: http, server: 127.0.0.1, port: 12}\n"
    "  - {name: p3, type: socks5, server: 127.0.0.1, port: 13}\n";

// The file the user picks in the open dialog.
class ScriptedPicker : public Picker {
public:
    // Empty means the user cancelled, which is also the state until pick() sets a path.
    std::optional<QString> answer;

protected:
    // Reads answer when the task runs, so a test can change it between two loads with the same
    // picker.
    QCoro::Task<std::optional<QString>> openFileDialog(QString) override { co_return answer; }
    QCoro::Task<std::optional<QString>> saveFileDialog(QString, QString) override { co_return std::nullopt; }
};

// The stand-in core running a profile with an HTTP proxy provider served from
// a loopback server, one whose URL fails, a file provider and a rule provider.
struct ProvidersRig : ActionsRig {
    ScriptedHttpServer server;
    // Not owned: it points at the picker handed to installPicker and may be used only while that
    // one stays installed.
    ScriptedPicker* picker = nullptr;

    // The order matters: the replies are registered and the profile is added before applyProfile
    // runs, and the view context is set once the providers have arrived, so a model made after the
    // rig finds all four.
    ProvidersRig() {
        ScriptedHttpServer::Reply good;
        good.body = kThreeProxies;
        server.on("/good.yaml", good);
        ScriptedHttpServer::Reply rules;
        rules.body = "payload:\n  - DOMAIN,a.test\n  - DOMAIN,b.test\n";
        server.on("/rules.yaml", rules);
        // "/missing.yaml" is not served: the server answers with an error.
        const QString yaml = QStringLiteral(
                                 "proxies:\n"
                                 "  - {name: local, type: http, server: 127.0.0.1, port: 1}\n"
                                 "proxy-providers:\n"
                                 "  good: {type: http, url: '%1', interval: 3600}\n"
                                 "  broken: {type: http, url: '%2', interval: 3600}\n"
                                 "  filed: {type: file, path: ./providers/filed.yaml}\n"
                                 "rule-providers:\n"
                                 "  rules: {type: http, behavior: domain, url: '%3', interval: 3600}\n"
                                 "proxy-groups:\n"
                                 "  - {name: Proxy, type: select, use: [good], proxies: [local]}\n"
                                 "rules:\n  - MATCH,Proxy\n")
                                 .arg(server.url("/good.yaml"), server.url("/missing.yaml"), server.url("/rules.yaml"));
        auto owned = std::make_unique<ScriptedPicker>();
        // Taken before the move, which leaves owned empty.
        picker = owned.get();
        installPicker(std::move(owned));
        addProfile(1, yaml);
        connect();
        runTask(setup().applyProfile());
        // EXPECT, since ASSERT returns from the function and cannot be used in a constructor;
        // after a timeout the test body still runs. The four are good, broken, filed and rules.
        EXPECT_TRUE(waitUntil([this] { return container.app.providersProvider().size() == 4; }));
        overrideProxiesViewContext(ProxiesViewContext{&container, actions.get(), {}});
    }
    ~ProvidersRig() {
        // dialogs() returns a copy, so closing entries does not disturb the loop.
        for (const DialogRequest& d : dialogs()) globalState.dialogs().close(d.id, std::nullopt);
        overrideProxiesViewContext(std::nullopt);
        installPicker(nullptr);
    }

    // Returns a copy of the state at this moment, so a test calls it again after an update instead
    // of keeping the result.
    std::optional<ExternalProvider> provider(const QString& name) {
        for (const ExternalProvider& p : container.app.providersProvider())
            if (p.name == name) return p;
        return std::nullopt;
    }
    // The name must be one the container lists, as the result is dereferenced directly. A provider
    // without a path and a file that cannot be opened both give "<missing>", which keeps them
    // apart from an empty file.
    QByteArray fileOf(const QString& name) {
        QFile file(provider(name)->path.value_or(QString()));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }
    // The user picks a file with these bytes.
    void pick(const QByteArray& bytes) {
        const QString path = tempRoot() + "/picked.yaml";
        QFile file(path);
        // Truncate drops the bytes of an earlier pick, which may have been longer. A failed ASSERT
        // leaves only pick(), with answer unchanged.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        // The bytes are flushed when file closes at the end of this method, before a load opens
        // the path.
        picker->answer = path;
    }
    std::vector<DialogRequest> dialogs() { return globalState.dialogs().dialogs().get(); }
};

// Looks the role number up by its name. A name the model does not have yields key 0, which is
// Qt::DisplayRole, rather than an error.
QVariant providerRole(const QAbstractItemModel& model, int row, const char* name) {
    return model.data(model.index(row, 0), model.roleNames().key(name));
}

// Gives -1 when no row has the name.
int rowOf(const QAbstractItemModel& model, const QString& name) {
    for (int i = 0; i < model.rowCount(); ++i)
        if (providerRole(model, i, "name").toString() == name) return i;
    return -1;
}

}  // namespace

TEST(ProviderDescription, RelativeTimeAndCountOnlyWhenThereIsOne) {
    const QDateTime now = QDateTime::fromString("2026-03-01T12:00:00Z", Qt::ISODate);
    ExternalProvider p;
    p.updateAt = now.addSecs(-3 * 3600);
    // The wording for three hours ago is not fixed here: the text is kept and then expected as the
    // prefix of the longer one.
    const QString time = providerDescription(p, now);
    EXPECT_FALSE(time.isEmpty());
    EXPECT_FALSE(time.contains("·"));
    p.count = 42;
    EXPECT_EQ(providerDescription(p, now), time + "  ·  42 entries");
    // count is still 42, so without a usable update time the count is hidden as well. The epoch
    // and an invalid date are treated alike.
    p.updateAt = QDateTime::fromSecsSinceEpoch(0, Qt::UTC);  // never updated
    EXPECT_EQ(providerDescription(p, now), "");
    p.updateAt = QDateTime();
    EXPECT_EQ(providerDescription(p, now), "");
}

TEST(ProviderFiles, OnlyPathsThatResolveInsideHomeAreWritten) {
    QTemporaryDir root;
    const QString home = root.path() + "/home";
    const QString outside = root.path() + "/outside";
    ASSERT_TRUE(QDir().mkpath(home + "/providers"));
    ASSERT_TRUE(QDir().mkpath(outside));
    ASSERT_TRUE(QFile::link(outside, home + "/escape"));
    // x.yaml is not created, so this link dangles: it must be refused for where it points, whether
    // or not the target exists.
    ASSERT_TRUE(QFile::link(outside + "/x.yaml", home + "/providers/link.yaml"));
    // Read after mkpath, since canonicalPath gives an empty string for a folder that does not
    // exist. The expected paths start from it because the temporary folder may itself lie behind a
    // link, as on macOS.
    const QString real = QDir(home).canonicalPath();
    // An expected value is the resolved path, nullopt a refusal. Folders that do not exist yet are
    // accepted, as new/deeper shows. In the case with "missing/../..", the first ".." leads back
    // to home and the second to root, so the path ends up in root/outside.
    struct Case {
        QString path;
        std::optional<QString> expected;
    } cases[] = {
        {home + "/providers/a.yaml", real + "/providers/a.yaml"},
        {"providers/a.yaml", real + "/providers/a.yaml"},  // relative to home
        {home + "/new/deeper/a.yaml", real + "/new/deeper/a.yaml"},
        {outside + "/a.yaml", std::nullopt},
        {home + "/escape/a.yaml", std::nullopt},       // a folder link leading out
        {home + "/providers/link.yaml", std::nullopt},  // a file link leading out
        {home + "/missing/../../outside/a.yaml", std::nullopt},
        {home, std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(providerFilePath(c.path, home), c.expected) << c.path.toStdString();
}

TEST(ProvidersModel, ListsProxyThenRuleProvidersAndSyncUpdatesOneWithItsSpinner) {
    ProvidersRig rig;
    ProvidersModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    ASSERT_EQ(model.count(), 4);
    QStringList types;
    for (int i = 0; i < model.count(); ++i) types << providerRole(model, i, "providerType").toString();
    EXPECT_EQ(types, (QStringList{"Proxy", "Proxy", "Proxy", "Rule"}));
    const int good = rowOf(model, "good");
    EXPECT_TRUE(providerRole(model, good, "isHttp").toBool());
    EXPECT_FALSE(providerRole(model, rowOf(model, "filed"), "isHttp").toBool());
    EXPECT_EQ(rig.provider("good")->count, 0);

    // The chip's spinner shows while the update runs; a second tap sends nothing.
    model.updateProvider("good");
    // Checked without a wait: the flag must be set by the time updateProvider returns, not when
    // the core answers.
    EXPECT_TRUE(providerRole(model, good, "updating").toBool());
    model.updateProvider("good");
    ASSERT_TRUE(waitUntil([&] { return !providerRole(model, good, "updating").toBool(); }, 10s));
    EXPECT_EQ(rig.journal.count("updateExternalProvider"), 1);
    // Waited for separately, since the flag may clear before the new count has reached the
    // container.
    ASSERT_TRUE(waitUntil([&] { return rig.provider("good")->count == 3; }));
    EXPECT_TRUE(providerRole(model, good, "description").toString().endsWith("  ·  3 entries"))
        << providerRole(model, good, "description").toString().toStdString();
    EXPECT_EQ(rig.fileOf("good"), kThreeProxies);
    // The provider's proxies reach the groups.
    ASSERT_TRUE(waitUntil([&] {
        // The group uses good and also lists local itself: 3 + 1 = 4 members.
        for (const Group& g : rig.container.app.groupsProvider())
            if (g.name == "Proxy") return g.all.size() == 4u;
        return false;
    }));

    // A provider not fetched over HTTP has no sync.
    model.updateProvider("filed");
    // Gives an unwanted request time to reach the journal before the count is compared.
    spinFor(100ms);
    EXPECT_EQ(rig.journal.count("updateExternalProvider"), 1);
    EXPECT_TRUE(rig.dialogs().empty());
}

TEST(ProvidersModel, UpdateAllAsksForEveryProviderAndShowsTheOneFailure) {
    ProvidersRig rig;
    ProvidersModel model;
    runTask(model.runUpdateAll());
    // Four calls for four providers: the file provider is asked too, although updateProvider sends
    // nothing for it.
    EXPECT_EQ(rig.journal.count("updateExternalProvider"), 4);
    const auto dialogs = rig.dialogs();
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0].view, "UpdatingMessagesDialog");
    const QVariantList messages = dialogs[0].properties["messages"].toList();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0].toMap()["label"].toString(), "broken");
    EXPECT_FALSE(messages[0].toMap()["message"].toString().isEmpty());
    EXPECT_EQ(rig.provider("good")->count, 3);
    EXPECT_EQ(rig.provider("rules")->count, 2);
    // The updating mark must be cleared after a failure too, or "broken" would keep its spinner.
    for (const char* name : {"good", "broken", "rules"})
        EXPECT_FALSE(rig.container.app.isUpdatingProvider(rig.provider(name)->updatingKey())()) << name;
    // The groups are read again after the run.
    const int before = rig.journal.count("getProxies");
    ASSERT_TRUE(waitUntil([&] { return rig.journal.count("getProxies") > before; }, 5s));
}

TEST(ProvidersModel, LoadFromFileWritesOnlyWhatTheCoreAccepted) {
    ProvidersRig rig;
    ProvidersModel model;
    // An update first puts known bytes on disk, so each refusal below can be checked against them.
    runTask(model.runUpdateProvider("good"));
    const QByteArray original = rig.fileOf("good");
    ASSERT_EQ(original, kThreeProxies);

    // Not UTF-8: refused before the core or the disk see it.
    rig.pick("proxies:\n  - {name: \xff\xfe, type: http, server: 127.0.0.1, port: 1}\n");
    runTask(model.runSideLoad("good"));
    EXPECT_EQ(rig.fileOf("good"), original);
    EXPECT_EQ(rig.journal.count("sideLoadExternalProvider"), 0);

    // Text the core rejects leaves the file as it was.
    rig.pick("hello: world\n");
    runTask(model.runSideLoad("good"));
    // The count goes from 0 to 1: this text is valid UTF-8, so it gets as far as the core.
    EXPECT_EQ(rig.journal.count("sideLoadExternalProvider"), 1);
    EXPECT_EQ(rig.fileOf("good"), original);

    // A file provider that was never written stays absent after a refusal.
    runTask(model.runSideLoad("filed"));
    EXPECT_EQ(rig.fileOf("filed"), "<missing>");
    // Hidden files are listed as well, so a leftover temporary file would fail the test. A folder
    // that was never made also gives an empty list.
    EXPECT_EQ(QDir(QFileInfo(*rig.provider("filed")->path).absolutePath()).entryList(QDir::Files | QDir::Hidden),
              QStringList{});

    // Accepted: written, and the refreshed count is shown.
    const QByteArray two = "proxies:\n  - {name: q1, type: http, server: 127.0.0.1, port: 21}\n"
                           "  - {name: q2, type: http, server: 127.0.0.1, port: 22}\n";
    rig.pick(two);
    runTask(model.runSideLoad("good"));
    EXPECT_EQ(rig.fileOf("good"), two);
    EXPECT_EQ(rig.provider("good")->count, 2);

    // Cancelling the dialog changes nothing.
    rig.picker->answer.reset();
    // The journal adds up over the whole test, so the loads so far are the baseline for the two
    // refusals below.
    const int loads = rig.journal.count("sideLoadExternalProvider");
    runTask(model.runSideLoad("good"));
    EXPECT_EQ(rig.journal.count("sideLoadExternalProvider"), loads);
    EXPECT_EQ(rig.fileOf("good"), two);

    // A path outside the home folder is refused before the core is asked.
    ExternalProvider outside = *rig.provider("good");
    QTemporaryDir elsewhere;
    outside.path = elsewhere.path() + "/good.yaml";
    // Called directly, because the path is changed only in a local copy and the model would use
    // the provider the container holds. runTask passes the exception on to the caller.
    EXPECT_THROW(runTask(sideLoadProvider(rig.core, rig.container, outside, two, appPath().homeDirPath())), AppError);
    EXPECT_FALSE(QFile::exists(*outside.path));
    EXPECT_EQ(rig.journal.count("sideLoadExternalProvider"), loads);
}
