/*
 * Drives the whole app in one process against a local service: it signs in, waits for the profile,
 * then checks the page through QML model properties and the container's state. The steps depend on
 * each other, since the subscription card needs the profile that sign-in brings and sign-out needs
 * the session. Waits poll under a time limit because results arrive through the event loop. The
 * service's request journal shows what was really downloaded.
 */
#include <gtest/gtest.h>

#include <QQuickItem>
#include <QQuickWindow>
#include <QTcpServer>
#include <QTest>

#include "common/timings.h"
#include "marlowen/session/marlowen_session.h"
#include "providers/app_container.h"
#include "providers/global_state.h"
#include "support/test_support.h"
#include "quick_items.h"
#include "service_app.h"
#include "service_harness.h"

using namespace vantrel;
using namespace std::chrono_literals;

namespace {

// Port 0 lets the system choose a free port. The probe closes on return, which leaves the number
// free for the app to listen on.
quint16 openPort() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

// The click needs window coordinates, so the item's own centre is mapped: a 100x40 item at (20,
// 300) in the scene is clicked at (70, 320).
void clickItem(QQuickWindow* window, QQuickItem* item) {
    const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, centre.toPoint());
}

// Subscription downloads the service saw, on any mirror.
int subscriptionDownloads(test::ServiceHarness& service) {
    int count = 0;
    // The mirrors are summed because the app may use any of them. An entry without a path reads as
    // an empty string and adds 0.
    for (int mirror = 1; mirror <= 4; ++mirror)
        for (const Json& request : service.journal(mirror))
            count += request.value("path", "").find("/client/subscribe") != std::string::npos;
    return count;
}

}  // namespace

// The "Me" page's main road against the stand-in service: the header shows
// the demo account's data, the card downloads the subscription again, and
// signing out (after the question) lands on the sign-in page.
TEST(MeRoad, TheHeaderShowsTheAccountTheCardRefreshesAndSignOutReturnsToSignIn) {
    // Set before the app starts; an hour outlasts the test.
    timings().silentUpdateDelay = 1h;
    timings().debounceDefault = 100ms;
    test::ServiceApp app;
    ASSERT_TRUE(app.start(openPort()));
    QQuickWindow* w = app.window;
    const auto find = [&app](const char* name) { return app.find(name); };
    AppContainer& c = globalState().container();

    ASSERT_TRUE(app.signInAsDemo());
    ASSERT_TRUE(test::waitUntil([&] { return c.profiles.get().size() == 1; }, 20s));

    // The last page of the navigation.
    c.app.currentPageLabelProvider.set(PageLabel::tools);
    ASSERT_TRUE(test::waitUntil([&] { return find("toolsView") != nullptr && find("toolsView")->isVisible(); }, 10s));
    QObject* header = find("accountHeader")->property("model").value<QObject*>();
    ASSERT_NE(header, nullptr);
    // 100 GB, 2 GB up and 15 GB down.
    EXPECT_TRUE(test::waitUntil([&] { return header->property("remain").toString() == "83.0 GB"; }, 10s))
        << header->property("remain").toString().toStdString();
    EXPECT_EQ(header->property("title").toString(), "demo@marlowen.example");
    EXPECT_EQ(header->property("totalLine").toString(), "Left / total 100.0 GB");
    // 100 - (2 + 15) = 83 GB left, and 83 / 100 = 0.83.
    EXPECT_NEAR(header->property("remainRatio").toDouble(), 0.83, 1e-9);
    EXPECT_TRUE(header->property("deviceLine").toString().startsWith("Your plan allows 3 simultaneous devices;"));

    // The card's button downloads the subscription again.
    QObject* entry = find("subscriptionEntry")->property("model").value<QObject*>();
    ASSERT_TRUE(test::waitUntil([&] { return entry->property("hasProfile").toBool(); }));
    EXPECT_TRUE(entry->property("subtitle").toString().startsWith("Last updated · today "))
        << entry->property("subtitle").toString().toStdString();
    // Cleared before the click, so that downloads made at sign-in don't count towards the one
    // expected below.
    app.service.clearJournal();
    QQuickItem* update = find("updateSubscriptionButton");
    ASSERT_TRUE(test::waitUntil([&] { return update->isEnabled() && w->isExposed(); }));
    clickItem(w, update);
    EXPECT_TRUE(test::waitUntil([&] { return subscriptionDownloads(app.service) == 1; }, 20s));
    EXPECT_TRUE(test::waitUntil([&] { return !entry->property("updating").toBool(); }, 20s));
    // The refresh updates the existing profile and adds no second one.
    EXPECT_EQ(c.profiles.get().size(), 1u);

    // Sign out: asked first, then back on the sign-in page without the profile.
    QObject* tools = find("toolsView")->property("model").value<QObject*>();
    QMetaObject::invokeMethod(tools, "signOut");
    ASSERT_TRUE(test::waitUntil([] { return !globalState().dialogs().dialogs()().empty(); }));
    const DialogRequest asked = globalState().dialogs().dialogs()().back();
    EXPECT_EQ(asked.text, "Sign out of this account?");
    // True is the confirming answer; the sign-in page is awaited only after it.
    globalState().dialogs().close(asked.id, QVariant(true));
    ASSERT_TRUE(test::waitUntil([&] { return find("marlowenLoginPage") != nullptr; }, 15s));
    EXPECT_EQ(find("homePage"), nullptr);
    EXPECT_TRUE(c.profiles.get().empty());
    EXPECT_EQ(marlowenSession()->auth().get().status, MarlowenAuthStatus::loggedOut);
    // Environment variables belong to the process, so they would otherwise reach later tests.
    qunsetenv("VANTREL_MARLOWEN_MIRRORS");
    qunsetenv("VANTREL_TEST_CA_FILE");
}
