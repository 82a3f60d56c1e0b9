/*
 * Puts the app's shared state into the condition a dashboard picture asks for, then drives the
 * loaded page. apply() runs first: it keeps the fixture, signs in if asked, and writes profiles,
 * settings and traffic straight into the container's providers. afterLoad() needs that stored
 * fixture and a loaded item tree, where it finds items by object name and calls their models. Both
 * run the event loop while they wait, because sign-in and page loading finish through it.
 */
#include "view_dashboard.h"

#include <cmath>
#include <cstdio>
#include <functional>

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QQuickItem>
#include <QTimer>

#include "common/fixed_list.h"
#include "common/task.h"
#include "marlowen/session/marlowen_session.h"
#include "views/home/home_services.h"
#include "providers/app_container.h"
#include "providers/global_state.h"

using namespace vantrel;

namespace {

// The import flags as the fixture says.
class PictureHomeServices : public HomeServices {
public:
    // The two flags are never both true, and text other than these two words clears both.
    void setImport(const QString& state) {
        m_importing.set(state == QLatin1String("importing"));
        m_importFailed.set(state == QLatin1String("failed"));
    }
    // A profile counts as the service's own when its address contains at least one fixed marker;
    // the first match decides.
    bool isMarlowenProfile(const Profile& profile) const override {
        for (const QString& marker : MarlowenProfileMarkers::fixedMarkers())
            if (profile.url.contains(marker)) return true;
        return false;
    }
};

// Depth first over the visual children, testing the item itself before its descendants, so the
// first match in child order wins. A null item gives null, which lets callers pass a root that may
// be missing.
QQuickItem* findNamed(QQuickItem* item, const QString& name) {
    if (!item) return nullptr;
    if (item->objectName() == name) return item;
    for (QQuickItem* child : item->childItems())
        if (QQuickItem* found = findNamed(child, name)) return found;
    return nullptr;
}

// The condition is tested before any events run, so one that already holds returns at once. It is
// tested again at the end, so success during the last pass still counts. Conditions may assign
// what they find: after a timeout such a pointer holds the null of the last search. The limit is
// checked only between passes, so a slow handler can overrun it.
bool waitFor(const std::function<bool()>& done, int ms) {
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    return done();
}

}  // namespace

ViewDashboard::ViewDashboard() = default;

// Members are destroyed after this body, so the raw pointer given to setHomeServices() is
// withdrawn while the object behind it still exists.
ViewDashboard::~ViewDashboard() {
    if (m_services) setHomeServices(nullptr);
}

// Returns false only when the sign-in cannot be done or fails. The fixture is stored before the
// early return, so afterLoad() after an empty one finds no keys and does nothing.
bool ViewDashboard::apply(const QJsonObject& dashboard, MarlowenSession* session) {
    m_fixture = dashboard;
    if (dashboard.isEmpty()) return true;
    AppContainer& c = globalState().container();

    const QJsonObject signIn = dashboard.value(QStringLiteral("signIn")).toObject();
    if (!signIn.isEmpty()) {
        if (!session) {
            std::fputs("viewshot: the fixture signs in, but this picture runs without the stand-in service\n", stderr);
            return false;
        }
        // Restoring an earlier session comes first, so that it does not overlap with the login
        // below.
        waitFor([session] { return session->auth().restored(); }, 5000);
        auto login = session->auth().login(signIn.value(QStringLiteral("email")).toString(),
                                           signIn.value(QStringLiteral("password")).toString());
        if (!QCoro::waitFor(std::move(login))) {
            std::fputs("viewshot: the dashboard's sign-in failed\n", stderr);
            return false;
        }
        // The user may appear only after further events have run, so the loop keeps turning until
        // it is there or five seconds pass.
        waitFor([session] { return session->auth().get().user.has_value(); }, 5000);
    }

    if (dashboard.value(QStringLiteral("profile")).toBool()) {
        Profile profile;
        profile.id = 1;
        profile.label = QStringLiteral("Marlowen");
        profile.url = QStringLiteral("https://127.0.0.1/subscribe");
        // Stored before its id becomes the current one, so whoever reacts to the new id can
        // already find the profile.
        c.profiles.put(profile);
        c.settings.currentProfileIdProvider.set(profile.id);
    }

    // The service's own subscription, fetched today at 09:05.
    if (dashboard.value(QStringLiteral("serviceProfile")).toBool()) {
        Profile profile;
        profile.id = 1;
        profile.label = QStringLiteral("Marlowen");
        profile.url = QStringLiteral("https://api.marlowen.com/api/v1/client/subscribe?token=picture");
        profile.lastUpdateDate = QDateTime(QDate::currentDate(), QTime(9, 5));
        c.profiles.put(profile);
        c.settings.currentProfileIdProvider.set(profile.id);
    }

    const QString import = dashboard.value(QStringLiteral("import")).toString();
    // The service profile needs these services even without an import state, since
    // isMarlowenProfile() is answered by them. Both flags are then false.
    if (!import.isEmpty() || dashboard.value(QStringLiteral("serviceProfile")).toBool()) {
        auto services = std::make_unique<PictureHomeServices>();
        // Set through the concrete type before the services are installed, so readers never see
        // them without the fixture's flags.
        services->setImport(import);
        m_services = std::move(services);
        setHomeServices(m_services.get());
    }

    const QString running = dashboard.value(QStringLiteral("running")).toString();
    if (!running.isEmpty()) {
        // Both switches are written for any non-empty value, so "tun" also turns the system proxy
        // off and "systemProxy" turns TUN off.
        const bool tun = running == QLatin1String("tun") || running == QLatin1String("both");
        const bool systemProxy = running == QLatin1String("systemProxy") || running == QLatin1String("both");
        c.settings.networkSettingProvider.update([systemProxy](NetworkProps props) {
            props.systemProxy = systemProxy;
            return props;
        });
        c.settings.patchClashConfigProvider.update([tun](PatchClashConfig config) {
            config.tun.enable = tun;
            return config;
        });
        c.app.realTunEnableProvider.set(tun);
        c.app.runTimeProvider.set(125000);
    }
    if (dashboard.value(QStringLiteral("suspended")).toBool()) {
        // The current network name must equal an entry of the excluded list; that match is what
        // makes the state suspended.
        c.settings.excludeSSIDsProvider.set({QStringLiteral("Cafe")});
        c.app.currentSSIDProvider.set(QStringLiteral("Cafe"));
    }

    const int samples = dashboard.value(QStringLiteral("traffics")).toInt();
    if (samples > 0) {
        std::vector<Traffic> list;
        Traffic total;
        for (int i = 0; i < samples; ++i) {
            // A lively but repeatable curve.
            const double up = 40000 + 30000 * std::sin(i * 0.45);
            const double down = 900000 + 600000 * std::sin(i * 0.3 + 1) + 200000 * std::cos(i * 1.1);
            list.push_back({up, down});
            total.up += up;
            total.down += down;
        }
        c.app.trafficsProvider.set(std::make_shared<const FixedList<Traffic>>(30, list));
        // A fixed amount on top of the sum, so the total looks like more traffic than the few
        // samples on the curve.
        total.up += 52428800;
        total.down += 1288490188;
        c.app.totalTrafficProvider.set(total);
    }
    return true;
}

// Each part waits up to five seconds for its item and is skipped without an error when the item or
// its model is missing.
void ViewDashboard::afterLoad(QQuickItem* root) {
    const QString avatar = m_fixture.value(QStringLiteral("avatar")).toString();
    const bool picker = m_fixture.value(QStringLiteral("avatarPicker")).toBool();
    if (!avatar.isEmpty() || picker) {
        QQuickItem* card = nullptr;
        waitFor([&] { return (card = findNamed(root, QStringLiteral("marlowenAccount"))) != nullptr; }, 5000);
        QObject* model = card ? card->property("model").value<QObject*>() : nullptr;
        if (model && !avatar.isEmpty()) QMetaObject::invokeMethod(model, "selectAvatar", Q_ARG(QString, avatar));
        // The card is the timer's context, so the call is dropped if the card is destroyed within
        // the half second.
        if (card && picker) QTimer::singleShot(500, card, [card] { QMetaObject::invokeMethod(card, "showAvatarPicker"); });
    }
    if (m_fixture.value(QStringLiteral("edit")).toBool()) {
        QQuickItem* page = nullptr;
        waitFor([&] { return (page = findNamed(root, QStringLiteral("dashboardView"))) != nullptr; }, 5000);
        QObject* model = page ? page->property("dashboard").value<QObject*>() : nullptr;
        if (model) model->setProperty("editing", true);
    }
    // The tap comes last because of this return: a step added below it would run only for fixtures
    // that tap.
    if (!m_fixture.value(QStringLiteral("tap")).toBool()) return;
    QQuickItem* button = nullptr;
    waitFor([&] { return (button = findNamed(root, QStringLiteral("connectButton"))) != nullptr; }, 5000);
    QObject* model = button ? button->property("model").value<QObject*>() : nullptr;
    // Once the window shows, so the circle's colour change runs as it does for a user.
    if (model) QTimer::singleShot(500, model, [model] { QMetaObject::invokeMethod(model, "tap"); });
}
