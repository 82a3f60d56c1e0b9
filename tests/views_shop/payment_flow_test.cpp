/*
 * Drives the shop from a plan or an order to a settled payment and checks what the user would see
 * and what the service received. ShopRig signs in, installs the shop services and records opened
 * links and refreshes. With a link or QR method a flow goes from "sheet" to "waiting", polls the
 * order there, and ends once it is paid or finished by hand. The tests mark orders paid or stall a
 * mirror through the service's controls, then compare its request journals with the flow's state;
 * clearing the journals sets the point from which requests count.
 */
#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

#include "l10n/app_localizations.h"
#include "session_rig.h"
#include "support/test_support.h"
#include "views/shop/payment_flow.h"
#include "views/shop/shop_models.h"

// The shop, the payment and the orders against the stand-in service on
// loopback, with the sign-in, the import and the stand-in core for real; only
// the browser is played by a recorder.

namespace vantrel::test {
namespace {

using namespace std::chrono_literals;

// An already finished task: the callback in flowFor returns it without being a coroutine itself,
// so nothing reads its capture after the call.
QCoro::Task<> finished() { co_return; }

constexpr auto kPoll = 300ms;

// A signed-in session with the shop installed over it. The order in the constructor matters: core
// and session start first, the sign-in gives the token the services hand out, and the journal is
// cleared last so that tests see only their own requests. The lambdas capture the rig, so the
// destructor uninstalls them before its members go; tests declare models and flows after the rig,
// so these end before it.
struct ShopRig : SessionRig {
    explicit ShopRig(std::optional<Json> seed = std::nullopt) : SessionRig(std::move(seed)) {
        world.startCore();
        start();
        EXPECT_TRUE(runTask(auth().login(kEmail, kPassword)));
        ShopServices s;
        s.api = [this] { return &session().api(); };
        s.token = [this] { return auth().get().authData; };
        s.refreshUser = [this] {
            ++refreshes;
            return auth().refreshUser();
        };
        s.importSubscription = [this] { return session().subscriptionImport()->importMarlowenSubscription(); };
        s.openLink = [this](const QUrl& url) {
            opened.push_back(url);
            return true;
        };
        s.pollInterval = kPoll;
        setShopServices(s);
        // Flows from flowFor are given this copy directly, while the page models rely on the
        // installed services.
        services = s;
        service.clearJournal();
    }
    ~ShopRig() { setShopServices(std::nullopt); }

    QString token() { return *auth().get().authData; }
    // The default is a month of plan 1, which the tests pay as 1500 cents. A failed creation is
    // reported and gives an empty trade number, so the test goes on.
    QString newOrder(const QString& period = QStringLiteral("month_price"), qint64 plan = 1) {
        const MarlowenOrderOutcome outcome = runTask(session().api().createOrder(token(), period, plan));
        EXPECT_TRUE(outcome.tradeNo.has_value()) << outcome.error.value_or("").toStdString();
        return outcome.tradeNo.value_or(QString());
    }
    // Requests of `path` over every mirror, in the order they came.
    std::vector<Json> requests(const std::string& path) {
        // The path is matched as a substring, so "/user/order/check" also finds
        // "/user/order/checkout". The journals are read one mirror after the other, so the result
        // is sorted by "at" to give one sequence in time.
        std::vector<Json> found;
        for (int mirror = 1; mirror <= 4; ++mirror)
            for (const Json& request : service.journal(mirror))
                if (request.value("path", "").find(path) != std::string::npos) found.push_back(request);
        std::sort(found.begin(), found.end(), [](const Json& a, const Json& b) { return a["at"] < b["at"]; });
        return found;
    }
    // The counter is kept by pointer and must outlive the flow. The flow must not outlive the rig
    // either, as its services point into it.
    std::unique_ptr<MarlowenPaymentFlow> flowFor(const QString& tradeNo, qint64 amount, int* afterPaid) {
        auto flow = std::make_unique<MarlowenPaymentFlow>(
            tradeNo, amount, QStringLiteral("Basic"),
            [afterPaid]() -> QCoro::Task<> {
                ++*afterPaid;
                return finished();
            },
            services);
        return flow;
    }

    ShopServices services;
    std::vector<QUrl> opened;
    int refreshes = 0;
};

Json seedWithLinks() {
    return seedWith([](Json& seed) {
        seed["payment_methods"].push_back(Json{{"id", 7}, {"name", "Script"}, {"kind", "url"}, {"link", "javascript:alert(1)"}});
        seed["payment_methods"].push_back(Json{{"id", 8}, {"name", "File"}, {"kind", "url"}, {"link", "file:///etc/passwd"}});
    });
}

TEST(ShopPayment, PayByLinkChecksEveryIntervalAndImportsOnceAfterThePaidAnswer) {
    ShopRig rig;
    MarlowenShopModel shop;
    QSignalSpy closed(&shop, &MarlowenShopModel::closeRequested);
    runTask(shop.loadNow());
    ASSERT_EQ(static_cast<MarlowenPlanListModel*>(shop.plans())->count(), 2);
    EXPECT_EQ(shop.message(), QString());

    shop.placeOrder(0, 0);  // Basic, monthly
    ASSERT_TRUE(waitUntil([&] { return shop.paymentFlow() && shop.paymentFlow()->stage() == "sheet"; }));
    MarlowenPaymentFlow& flow = *shop.paymentFlow();
    EXPECT_EQ(flow.title(), QStringLiteral("Basic · Monthly  ¥15"));
    ASSERT_GE(flow.methods().size(), 1);
    flow.pay(QStringLiteral("1"));  // the link method
    ASSERT_TRUE(waitUntil([&] { return flow.stage() == "waiting"; }));
    ASSERT_EQ(rig.opened.size(), 1u);
    EXPECT_EQ(rig.opened[0].scheme(), QStringLiteral("https"));
    EXPECT_TRUE(rig.opened[0].path().endsWith(QStringLiteral("/pay/") + flow.tradeNo()));
    EXPECT_FALSE(flow.qrMode());

    ASSERT_TRUE(waitUntil([&] { return flow.checks() >= 3; }, 10s));
    // Three checks were made while the order was open; only now does the service count it as paid,
    // so a following check ends the wait.
    rig.service.control("POST", QStringLiteral("/orders/paid"), Json{{"trade_no", flow.tradeNo().toStdString()}});
    ASSERT_TRUE(waitUntil([&] { return closed.count() == 1; }, 20s));
    EXPECT_EQ(flow.stage(), QStringLiteral("done"));
    // Three more intervals, in which an extra check, import or close would still turn up in the
    // counts below.
    QTest::qWait(int(3 * kPoll.count()));

    const std::vector<Json> checks = rig.requests("/user/order/check");
    ASSERT_GE(checks.size(), 4u);
    for (size_t i = 1; i < checks.size(); ++i) {
        const qint64 gap = checks[i]["at"].get<qint64>() - checks[i - 1]["at"].get<qint64>();
        // With 300ms between checks a gap may be 240 to 900ms, which leaves room for timer jitter
        // and a slow answer but still shows that checks neither bunch up nor stall.
        EXPECT_GE(gap, qint64(kPoll.count() * 8 / 10)) << "check " << i;
        EXPECT_LE(gap, qint64(kPoll.count() * 3)) << "check " << i;
    }
    // The paid answer was the last check, and one import followed it.
    const std::vector<Json> imports = rig.requests("/client/subscribe");
    ASSERT_EQ(imports.size(), 1u);
    EXPECT_GT(imports[0]["at"].get<qint64>(), checks.back()["at"].get<qint64>());
    EXPECT_EQ(rig.refreshes, 1);
    EXPECT_EQ(closed.count(), 1);
    EXPECT_FALSE(rig.session().subscriptionImport()->importing().get());
}

TEST(ShopPayment, LinksThatAreNotWebPagesNeverReachTheOpenerAndTheWaitGoesOn) {
    for (const char* method : {"7", "8"}) {
        ShopRig rig(seedWithLinks());
        int afterPaid = 0;
        auto flow = rig.flowFor(rig.newOrder(), 1500, &afterPaid);
        runTask(flow->present());
        ASSERT_EQ(flow->stage(), QStringLiteral("sheet"));
        flow->pay(QString::fromLatin1(method));
        // The order is still open, so the flow waits even though nothing was opened. reopen() has
        // to refuse the link too, both before and after checks have run.
        ASSERT_TRUE(waitUntil([&] { return flow->stage() == "waiting"; }));
        flow->reopen();
        ASSERT_TRUE(waitUntil([&] { return flow->checks() >= 2; }, 10s));
        flow->reopen();
        EXPECT_TRUE(rig.opened.empty()) << method;
        EXPECT_EQ(flow->stage(), QStringLiteral("waiting"));
        EXPECT_EQ(afterPaid, 0);
    }
}

TEST(ShopPayment, ReopenOpensAWebLinkAgain) {
    ShopRig rig;
    int afterPaid = 0;
    auto flow = rig.flowFor(rig.newOrder(), 1500, &afterPaid);
    runTask(flow->present());
    flow->pay(QStringLiteral("1"));
    ASSERT_TRUE(waitUntil([&] { return flow->stage() == "waiting"; }));
    flow->reopen();
    ASSERT_EQ(rig.opened.size(), 2u);
    EXPECT_EQ(rig.opened[0], rig.opened[1]);
    // "I'm done / close" runs the callback once and the checks stop.
    flow->finish();
    flow->finish();
    ASSERT_TRUE(waitUntil([&] { return afterPaid == 1; }));
    const int checks = flow->checks();
    rig.service.clearJournal();
    QTest::qWait(int(3 * kPoll.count()));
    EXPECT_TRUE(rig.requests("/user/order/check").empty());
    EXPECT_EQ(flow->checks(), checks);
    EXPECT_EQ(afterPaid, 1);
}

TEST(ShopPayment, ASlowCheckHoldsBackTheNextTick) {
    ShopRig rig;
    int afterPaid = 0;
    auto flow = rig.flowFor(rig.newOrder(), 1500, &afterPaid);
    runTask(flow->present());
    flow->pay(QStringLiteral("1"));
    ASSERT_TRUE(waitUntil([&] { return flow->stage() == "waiting"; }));
    // The first mirror takes the check and never answers (within the wait).
    rig.service.stall(1);
    // Cleared after the checkout and the stall, so that the journal holds just what the ticks send
    // from here on.
    rig.service.clearJournal();
    QTest::qWait(int(5 * kPoll.count()));
    // Five intervals of 300ms pass, yet one request is seen: while a check is unanswered the ticks
    // start no other.
    EXPECT_EQ(rig.requests("/user/order/check").size(), 1u);
    EXPECT_EQ(flow->stage(), QStringLiteral("waiting"));
    rig.service.setMode(1, Json{{"mode", "normal"}});
    // The held-back check ends (the client gives up on it) before the session goes.
    const int before = flow->checks();
    // The count goes up when a check ends, so this waits until the stalled one is over. Otherwise
    // it could still be in flight as the rig is destroyed.
    ASSERT_TRUE(waitUntil([&] { return flow->checks() > before; }, 15s));
    flow->finish();
    ASSERT_TRUE(waitUntil([&] { return afterPaid == 1; }));
}

TEST(ShopPayment, TheBalanceTileNeedsTheWholeAmount) {
    struct Case {
        qint64 balance;
        bool covers;
    };
    // The order costs 1500 cents, so 1500 covers it exactly and 1499 is one short. Each case needs
    // its own rig because the balance comes from the seed.
    for (const Case c : {Case{1500, true}, Case{1499, false}}) {
        ShopRig rig(seedWith([&](Json& seed) { seed["users"][0]["balance"] = c.balance; }));
        int afterPaid = 0;
        auto flow = rig.flowFor(rig.newOrder(), 1500, &afterPaid);
        runTask(flow->present());
        EXPECT_EQ(flow->balanceCovers(), c.covers) << c.balance;
        EXPECT_EQ(flow->balanceTileTitle(), c.covers ? AppLocalizations::current().mwPayWithBalance()
                                                     : AppLocalizations::current().mwInsufficientBalance());
        QSignalSpy toasts(flow.get(), &MarlowenPaymentFlow::toast);
        // Method "0" is the balance. When it covers the order, the flow ends at "done" and 1500 -
        // 1500 leaves a balance of 0.
        flow->pay(QStringLiteral("0"));
        if (c.covers) {
            ASSERT_TRUE(waitUntil([&] { return afterPaid == 1; }));
            EXPECT_EQ(flow->stage(), QStringLiteral("done"));
            ASSERT_EQ(toasts.count(), 1);
            EXPECT_EQ(toasts[0][0].toString(), AppLocalizations::current().mwPurchaseSuccessActivated());
            EXPECT_EQ(runTask(rig.session().api().fetchBalanceCents(rig.token())), 0);
        } else {
            // No event is expected from a refused tap, so a checkout gets 200ms to appear before
            // its absence is checked.
            QTest::qWait(200);
            EXPECT_EQ(flow->stage(), QStringLiteral("sheet"));
            EXPECT_TRUE(rig.requests("/user/order/checkout").empty());
        }
    }
}

TEST(ShopPayment, AQrCodeWaitOpensNothingAndAnErrorClosesWithItsText) {
    ShopRig rig;
    int afterPaid = 0;
    const QString tradeNo = rig.newOrder();
    auto flow = rig.flowFor(tradeNo, 1500, &afterPaid);
    runTask(flow->present());
    flow->pay(QStringLiteral("2"));  // the QR method
    ASSERT_TRUE(waitUntil([&] { return flow->stage() == "waiting"; }));
    EXPECT_TRUE(flow->qrMode());
    EXPECT_EQ(flow->qrContent(), QStringLiteral("marlowen-pay://order/") + tradeNo);
    flow->reopen();
    EXPECT_TRUE(rig.opened.empty());
    rig.service.control("POST", QStringLiteral("/orders/paid"), Json{{"trade_no", tradeNo.toStdString()}});
    ASSERT_TRUE(waitUntil([&] { return afterPaid == 1; }, 10s));

    // The order is paid now: a second checkout of it does not start.
    auto again = rig.flowFor(tradeNo, 1500, &afterPaid);
    runTask(again->present());
    QSignalSpy toasts(again.get(), &MarlowenPaymentFlow::toast);
    // The service refuses to check out a paid order, and the flow closes with a non-empty toast.
    // It shares the counter with the first flow, so afterPaid staying at 1 shows that closing on
    // an error runs no callback.
    again->pay(QStringLiteral("1"));
    ASSERT_TRUE(waitUntil([&] { return again->stage() == "closed"; }));
    ASSERT_EQ(toasts.count(), 1);
    EXPECT_FALSE(toasts[0][0].toString().isEmpty());
    EXPECT_EQ(afterPaid, 1);
}

TEST(ShopPayment, WithoutASignInNothingShows) {
    ShopRig rig;
    rig.auth().logout();
    int afterPaid = 0;
    // A fixed trade number, because creating a real order would need the token that the logout
    // took away.
    auto flow = rig.flowFor(QStringLiteral("T1"), 100, &afterPaid);
    runTask(flow->present());
    EXPECT_EQ(flow->stage(), QStringLiteral("closed"));

    MarlowenShopModel shop;
    runTask(shop.loadNow());
    EXPECT_EQ(shop.message(), AppLocalizations::current().mwNotSignedInPleaseSignIn());
    QSignalSpy toasts(&shop, &MarlowenShopModel::toast);
    shop.placeOrder(0, 0);  // no plans: nothing to order
    EXPECT_EQ(toasts.count(), 0);
}

TEST(ShopOrders, ListCancelAndContinue) {
    ShopRig rig;
    const QString open = rig.newOrder(QStringLiteral("year_price"), 1);
    MarlowenOrdersModel page;
    auto* list = static_cast<MarlowenOrderListModel*>(page.orders());
    // Watches the list throughout and aborts on a breach of the item model rules, such as rows
    // changed without the matching signals.
    QAbstractItemModelTester tester(list, QAbstractItemModelTester::FailureReportingMode::Fatal);
    QSignalSpy resets(list, &QAbstractItemModel::modelReset);
    runTask(page.loadNow());
    ASSERT_EQ(list->count(), 2);  // newest first
    const QModelIndex first = list->index(0);
    EXPECT_EQ(list->data(first, MarlowenOrderListModel::TradeNoRole).toString(), open);
    EXPECT_EQ(list->data(first, MarlowenOrderListModel::StatusTextRole).toString(), QStringLiteral("Awaiting payment"));
    EXPECT_EQ(list->data(first, MarlowenOrderListModel::AmountRole).toString(), QStringLiteral("¥150.00"));
    EXPECT_TRUE(list->data(first, MarlowenOrderListModel::AwaitingPaymentRole).toBool());
    EXPECT_EQ(page.cancelQuestion(0), QStringLiteral("Cancel the order \"Basic\"?"));

    // Continue and close the wait: the list reloads.
    page.continuePay(0);
    ASSERT_TRUE(waitUntil([&] { return page.paymentFlow() && page.paymentFlow()->stage() == "sheet"; }));
    page.paymentFlow()->pay(QStringLiteral("1"));
    ASSERT_TRUE(waitUntil([&] { return page.paymentFlow()->stage() == "waiting"; }));
    // From here an order fetch in the journal comes from the reload that follows finish().
    rig.service.clearJournal();
    page.paymentFlow()->finish();
    // Also waits for loading to end, so that the cancel below works on a settled list.
    ASSERT_TRUE(waitUntil([&] { return !rig.requests("/user/order/fetch").empty() && !page.loading(); }));

    QSignalSpy toasts(&page, &MarlowenOrdersModel::toast);
    runTask(page.cancelNow(0));
    ASSERT_EQ(toasts.count(), 1);
    EXPECT_EQ(toasts[0][0].toString(), AppLocalizations::current().mwOrderCancelledToast());
    ASSERT_TRUE(waitUntil([&] {
        return list->data(list->index(0), MarlowenOrderListModel::StatusTextRole).toString() == QStringLiteral("Cancelled");
    }));
    // A second cancel of the same order is refused; the list stays.
    rig.service.clearJournal();
    runTask(page.cancelNow(0));
    ASSERT_EQ(toasts.count(), 2);
    EXPECT_EQ(toasts[1][0].toString(), AppLocalizations::current().mwCancelFailedRetry());
    QTest::qWait(200);
    EXPECT_TRUE(rig.requests("/user/order/fetch").empty());
    // The first load and the later reloads have to reach a view as row changes; a model reset
    // would make it forget its selection.
    EXPECT_EQ(resets.count(), 0);
}

}  // namespace
}  // namespace vantrel::test
