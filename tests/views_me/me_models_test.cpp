// The "Me" page's view models over the app's state: the developer row, the
// language, the mode, the version check and the sign-out.

#include <gtest/gtest.h>

#include <QCoroFuture>
#include <QPromise>
#include <QSignalSpy>

#include "errors/errors.h"
#include "database/database.h"
#include "l10n/app_localizations.h"
#include "views/home/home_services.h"
#include "preferences/preferences.h"
#include "preferences/secret_store.h"
#include "providers/app_container.h"
#include "providers/global_state.h"
#include "support/test_support.h"
#include "views/me/me_models.h"

using namespace vantrel;
using namespace vantrel::test;
using namespace std::chrono_literals;

namespace {

// The app's global state over a database and settings in the temporary home.
class GlobalStateRig {
public:
    // The members are built in the order they are declared, so the secret store exists before the
    // preferences that take it. The start-up task then runs to its end here, and a test finds the
    // global state ready to use.
    GlobalStateRig()
        : m_preferences(tempRoot() + "/data/shared_preferences.json", m_secrets),
          m_database(tempRoot() + "/data/database.sqlite") {
        runTask(globalState().init(10, m_database, m_preferences, m_hooks));
    }
    // The global state outlives each rig, so a dialog left open by one test would be found by the
    // next one's answer(). Dialogs are closed as dismissed, and the database is closed last.
    ~GlobalStateRig() {
        for (const DialogRequest& d : globalState().dialogs().dialogs()()) globalState().dialogs().close(d.id, std::nullopt);
        m_database.close();
    }
    AppContainer& container() { return globalState().container(); }

private:
    MemorySecretStore m_secrets;
    Preferences m_preferences;
    db::Database m_database;
    AppStartHooks m_hooks;
};

// Records what the page asks of the shell and the service, in order.
class RecordingServices : public HomeServices {
public:
    // Registers itself as the shell's services for as long as it lives. The destructor takes the
    // pointer out again, so no later test calls into a destroyed object.
    RecordingServices() { setHomeServices(this); }
    ~RecordingServices() override { setHomeServices(nullptr); }

    // The call is recorded before the first wait, so a test can check it straight after asking.
    // The task then stays open until the gate is finished, which keeps the model in its checking
    // state for as long as the test wants.
    QCoro::Task<> manualCheckUpdate() override {
        calls << QStringLiteral("check");
        QFuture<void> done = gate.future();
        co_await done;
    }
    // The error carries two texts, a technical message and a localized one. They differ, so the
    // test can tell which of them reaches the dialog.
    QCoro::Task<> signOut() override {
        calls << QStringLiteral("signOut");
        if (signOutFails)
            throw AppError(QStringLiteral("profile 7 could not be deleted"),
                           AppLocalizations::current().mwSignOutProfilesNotDeleted());
        co_return;
    }

    QStringList calls;
    bool signOutFails = false;
    // A test that runs the version check starts this first and finishes it later. Once finished it
    // stays so, and later checks pass through without waiting.
    QPromise<void> gate;
};

// Returns a copy of the list, so a caller can keep reading an entry while dialogs are being
// closed.
std::vector<DialogRequest> openDialogs() { return globalState().dialogs().dialogs()(); }

// The dialog now open (waits for one), answered.
DialogRequest answer(std::optional<bool> value) {
    // An ASSERT cannot be used in a function that returns a value, so a timeout is reported here
    // and the next line returns an empty request instead of reading from an empty list.
    EXPECT_TRUE(waitUntil([] { return !openDialogs().empty(); }));
    if (openDialogs().empty()) return {};
    const DialogRequest shown = openDialogs().back();
    // Three answers are possible: true confirms, false cancels, and no value closes with an
    // invalid QVariant, which stands for a dismissed dialog.
    globalState().dialogs().close(shown.id, value ? QVariant(*value) : QVariant());
    return shown;
}

}  // namespace

// The model has no call for refreshing its rows; it must notice the settings change by itself and
// announce it.
TEST(ToolsViewModel, TheDeveloperRowComesAndGoesWithDeveloperMode) {
    GlobalStateRig rig;
    ToolsViewModel model;
    QSignalSpy changed(&model, &ToolsViewModel::otherRowsChanged);
    EXPECT_EQ(model.otherRows(), QStringList({"about", "version", "signOut"}));
    const auto setDeveloper = [&](bool on) {
        rig.container().settings.appSettingProvider.update([on](AppSettingProps p) {
            p.developerMode = on;
            return p;
        });
    };
    setDeveloper(true);
    EXPECT_EQ(model.otherRows(), QStringList({"developer", "about", "version", "signOut"}));
    setDeveloper(false);
    EXPECT_EQ(model.otherRows(), QStringList({"about", "version", "signOut"}));
    // One signal for each of the two flips; reading the rows in between must not add any.
    EXPECT_EQ(changed.count(), 2);
}

// Each choice is stored and loaded at once; Default stores none. (A
// dismissed dialog never calls chooseLanguage: see the Qt Quick test.)
TEST(ToolsViewModel, ChoosingALanguageStoresItAndChangesTheTextsAtOnce) {
    GlobalStateRig rig;
    ToolsViewModel model;
    struct Case {
        const char* choice;
        std::optional<QString> stored;
        const char* label;
        // Null where the title is not compared with a fixed text; those languages only have to
        // differ from the others.
        const char* viewLogs;  // a row's title in that language
    };
    const Case cases[] = {
        {"ja", QStringLiteral("ja"), "日本語", nullptr},
        {"ru", QStringLiteral("ru"), "Русский", nullptr},
        {"zh_CN", QStringLiteral("zh_CN"), "简体中文", nullptr},
        {"zh_Hant", QStringLiteral("zh_Hant"), "繁體中文", nullptr},
        {"en", QStringLiteral("en"), "English", "View logs"},
    };
    QStringList titles;
    for (const Case& c : cases) {
        // Everything below is read without waiting, so the stored locale, the label and the loaded
        // texts must all have changed by the time this call returns.
        model.chooseLanguage(QString::fromUtf8(c.choice));
        EXPECT_EQ(rig.container().settings.appSettingProvider().locale, c.stored) << c.choice;
        EXPECT_EQ(model.languageLabel(), QString::fromUtf8(c.label)) << c.choice;
        EXPECT_EQ(model.languageValue().toString(), QString::fromUtf8(c.choice));
        const QString title = AppLocalizations::current().mwViewLogs();
        if (c.viewLogs) {
            EXPECT_EQ(title, c.viewLogs);
        }
        titles << title;
        // The texts the model builds follow too.
        EXPECT_TRUE(model.versionText().contains(globalState().packageInfo().version));
    }
    titles.removeDuplicates();
    // A catalog that failed to load and left the previous language in place would repeat a title,
    // and fewer than five would remain.
    EXPECT_EQ(titles.size(), 5) << "each catalog names the row its own way: " << titles.join(", ").toStdString();
    model.chooseLanguage(QString());
    // Default clears the setting rather than storing an empty text as the locale.
    EXPECT_EQ(rig.container().settings.appSettingProvider().locale, std::nullopt);
    EXPECT_EQ(model.languageValue().toString(), QString());
}

TEST(ToolsViewModel, GlobalFromAnotherModeExplainsItAndDirectIsNotOffered) {
    GlobalStateRig rig;
    ToolsViewModel model;
    // Reads the setting anew at each call, so the checks see the current mode and not the one at
    // the start.
    const auto mode = [&] { return rig.container().settings.patchClashConfigProvider().mode; };

    model.changeMode("global");
    // The mode is already changed while the notice is still open; the dialog explains the switch
    // and does not ask for permission.
    EXPECT_EQ(mode(), Mode::global);
    const DialogRequest notice = answer(true);
    EXPECT_EQ(notice.title, "Switched to global acceleration");
    EXPECT_TRUE(notice.text.contains("domestic sites automatically.\n\n")) << notice.text.toStdString();

    // Global again: nothing changes, nothing is explained.
    model.changeMode("global");
    // Gives a dialog that arrives through the event loop time to appear; without this wait the
    // check for none could pass too early.
    spinFor(50ms);
    EXPECT_TRUE(openDialogs().empty());

    model.changeMode("rule");
    EXPECT_EQ(mode(), Mode::rule);
    EXPECT_EQ(model.modeSummary(), "Smart routing · AI and banking use residential, domestic sites go direct (recommended)");
    model.changeMode("direct");
    // The request for direct is ignored, so the mode chosen before it stays.
    EXPECT_EQ(mode(), Mode::rule);
    spinFor(50ms);
    EXPECT_TRUE(openDialogs().empty());
}

TEST(ToolsViewModel, TheVersionCheckRunsOnceAtATime) {
    GlobalStateRig rig;
    RecordingServices services;
    // The gate is started but not finished, so the first check is still running when the second is
    // asked for.
    services.gate.start();
    ToolsViewModel model;
    model.checkVersion();
    model.checkVersion();
    EXPECT_TRUE(model.checking());
    // The second tap was dropped while the first check was running, not queued for later.
    EXPECT_EQ(services.calls, QStringList({"check"}));
    services.gate.finish();
    EXPECT_TRUE(waitUntil([&] { return !model.checking(); }));
    // Once finished, a tap checks again.
    model.checkVersion();
    // The gate is already finished, so this check ends without further help; its call is recorded
    // before it first waits.
    EXPECT_EQ(services.calls, QStringList({"check", "check"}));
    EXPECT_TRUE(waitUntil([&] { return !model.checking(); }));
}

// The profiles go first and only then the sign-in; a profile that cannot be
// deleted keeps the user signed in and a dialog says why.
TEST(ToolsViewModel, SignOutAsksFirstAndSaysWhyWhenItFails) {
    GlobalStateRig rig;
    RecordingServices services;
    ToolsViewModel model;

    // Dismissed, then cancelled: nothing happens.
    model.signOut();
    // The question is answered without a value, as if it had been dismissed; that must count as a
    // refusal just as Cancel does.
    const DialogRequest asked = answer(std::nullopt);
    EXPECT_EQ(asked.title, "Sign out");
    EXPECT_EQ(asked.text, "Sign out of this account?");
    EXPECT_EQ(asked.confirmText, "Exit");
    EXPECT_EQ(asked.cancelText, "Cancel");
    model.signOut();
    answer(false);
    // Leaves time for a sign-out that might start late, so the empty list of calls means that none
    // was made.
    spinFor(50ms);
    EXPECT_TRUE(services.calls.isEmpty());

    services.signOutFails = true;
    model.signOut();
    answer(true);
    // The first answer confirms the question, and this one waits for the error dialog that the
    // failed sign-out opens afterwards.
    const DialogRequest failure = answer(true);
    EXPECT_EQ(failure.title, "Sign out");
    // The user sees the localized text of the error, not its technical message about profile 7.
    EXPECT_EQ(failure.text, AppLocalizations::current().mwSignOutProfilesNotDeleted());
    EXPECT_FALSE(failure.cancelable);
    // Exactly one call, although sign-out was asked for three times: the dismissed and the
    // cancelled attempt never reached the service.
    EXPECT_EQ(services.calls, QStringList({"signOut"}));

    services.calls.clear();
    services.signOutFails = false;
    model.signOut();
    answer(true);
    // The service runs only after the confirmation has been handled, so the call is waited for
    // before the check that no dialog follows.
    EXPECT_TRUE(waitUntil([&] { return services.calls.size() == 1; }));
    spinFor(50ms);
    EXPECT_TRUE(openDialogs().empty()) << "a sign-out that went through says nothing more";
}

