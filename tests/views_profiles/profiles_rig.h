/*
 * Sets up the world the profiles page tests run in and tears it down again. Constructing the rig
 * starts the core and registers the page dependencies; destroying it withdraws them and closes
 * open dialogs. Both are global state, so only one rig may be alive at a time. Its callbacks
 * record calls in public fields, which tests read, or set beforehand to script an answer.
 */
#pragma once

#include <QDir>
#include <QFileInfo>

#include "action_test_support.h"
#include "core/actions/profiles_action.h"
#include "loopback_servers.h"
#include "platform/picker.h"
#include "providers/global_state.h"
#include "views/profiles/profiles_deps.h"

// The profiles pages over the stand-in core, a loopback subscription server
// and the home's database; the pages' dependencies point at them.
namespace vantrel::test {

struct ProfilesRig : ActionWorld {
    ProfilesRig() {
        startCore();
        ProfilesDeps deps;
        deps.container = container.get();
        deps.action = &action;
        deps.core = core.get();
        deps.autoApply = [this] { ++autoApplies; };
        deps.preview = [this](qint64 id) -> QCoro::Task<QString> {
            previewed.push_back(id);
            co_return previewText;
        };
        deps.fetchText = [this](QString url) -> QCoro::Task<QString> {
            fetchedTexts.push_back(url);
            // The address is recorded first, so a failed fetch can be checked too. Fetches fail
            // until a test sets fetchAnswer.
            if (!fetchAnswer) throw AppError(QStringLiteral("offline"));
            co_return *fetchAnswer;
        };
        setProfilesDeps(deps);
    }
    ~ProfilesRig() {
        // The registered pointers and lambdas refer to this rig's members, so they are withdrawn
        // here, before those are destroyed.
        setProfilesDeps(std::nullopt);
        // Nothing left open for the next test.
        for (const DialogRequest& d : globalState().dialogs().dialogs()()) globalState().dialogs().close(d.id, std::nullopt);
    }

    const std::vector<Profile>& profiles() const { return container->profiles.get(); }
    std::optional<qint64> currentId() const { return container->settings.currentProfileIdProvider(); }
    // Returns a copy that does not follow later changes, so call again after an update. The id
    // must already be stored.
    Profile stored(qint64 id) const { return *getProfile(profiles(), id); }
    // An empty path makes a file profile without an address; any other path points at the loopback
    // server. The profile is only built here, and putProfile stores it.
    Profile profile(qint64 id, const QString& label, const QString& path) {
        Profile p = Profile::normal(path.isEmpty() ? QString() : server.url(path), label);
        p.id = id;
        return p;
    }
    // The dialog now open (waits for one), then answered.
    DialogRequest answerDialog(std::optional<bool> answer) {
        EXPECT_TRUE(waitUntil([] { return !globalState().dialogs().dialogs()().empty(); }));
        const DialogRequest shown = globalState().dialogs().dialogs()().front();
        // No answer closes the dialog with an invalid QVariant, which differs from an explicit
        // false.
        globalState().dialogs().close(shown.id, answer ? QVariant(*answer) : QVariant());
        return shown;
    }

    NetworkSubscriptionFetcher fetcher;
    // Built from the fetcher, so it must stay declared after it: members are made in declaration
    // order.
    ProfilesAction action{*container, fetcher, *core, hooks};
    ScriptedHttpServer server;
    int autoApplies = 0;
    std::vector<qint64> previewed;
    QString previewText = QStringLiteral("mixed-port: 7890\n");
    std::vector<QString> fetchedTexts;
    std::optional<QString> fetchAnswer;
};

// The save dialog's answer, and the name it was offered.
class RecordingPicker : public Picker {
public:
    std::optional<QString> answer;
    QString suggested;
    std::optional<QString> opened;  // the file the open dialog gives

protected:
    QCoro::Task<std::optional<QString>> openFileDialog(QString) override { co_return opened; }
    QCoro::Task<std::optional<QString>> saveFileDialog(QString, QString name) override {
        // Recorded before the answer is given, so a cancelled save still shows the name.
        suggested = name;
        co_return answer;
    }
};

inline ScriptedHttpServer::Reply subscriptionReply(const QByteArray& body, int status = 200) {
    ScriptedHttpServer::Reply reply;
    reply.body = body;
    reply.status = status;
    return reply;
}

}  // namespace vantrel::test
