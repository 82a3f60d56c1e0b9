/*
 * Drives the page models through requests to a locally run service with known data, then compares
 * what a view would read: roles by name, properties and signals. The rig publishes its session in
 * a global place where the models, built without arguments, find it, so it has to be declared
 * before them and outlive them. A typical test signs in, awaits a load, changes something and
 * loads again. Spies on resets and row signals check that a reload touches only the rows that
 * differ, and the service's journal shows which requests were really sent.
 */
#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QSignalSpy>

#include "session_rig.h"
#include "support/test_support.h"
#include "views/support_center/support_center_models.h"

// The tickets, announcements and data-usage view models over the app's
// service session, against the stand-in service.

namespace vantrel::test {
namespace {

// Three tickets of the seeded user: support replied, awaiting support, and
// closed (with no subject). Notices: one that folds, one of exactly 120
// characters, one without date or body.
Json supportSeed() {
    // The first user already has one ticket, "Slow in the evening"; the two added here follow it,
    // which gives the list its three rows.
    return seedWith([](Json& seed) {
        Json& ada = seed["users"][0];
        ada["tickets"].push_back(Json{{"subject", "Invoice"}, {"status", 0}, {"reply_status", 1},
                                      {"messages", Json::array({Json{{"message", "Invoice please"}, {"is_me", true}}})}});
        // Carries the same reply_status as the ticket above, so it shows that a status of 1
        // decides alone. The empty subject brings out the title made from the number.
        ada["tickets"].push_back(Json{{"subject", ""}, {"status", 1}, {"reply_status", 1},
                                      {"messages", Json::array({Json{{"message", "Fixed"}, {"is_me", false}}})}});
        // The bodies hold 121 and 120 letters inside tags, so the folding limit is only met
        // exactly if the markup is removed before counting.
        seed["notices"] = Json::array(
            {Json{{"id", 21}, {"title", "Long"}, {"content", "<p>" + std::string(121, 'a') + "</p>"},
                  {"created_at", 1735689600}, {"tags", Json::array({"nodes"})}},
             Json{{"id", 22}, {"title", "Exact"}, {"content", "<b>" + std::string(120, 'b') + "</b>"}},
             Json{{"id", 23}, {"title", "Bare"}, {"content", nullptr}, {"created_at", 0}}});
        // Chosen to sit at the unit borders: the uploads add up to 1023 + 0 + 1 = 1024 bytes, and
        // the first day's download is one byte short of a GB.
        ada["traffic_log"] = Json::array({Json{{"days_ago", 1}, {"u", 1023}, {"d", 1073741823}},
                                          Json{{"days_ago", 2}, {"u", 0}, {"d", 0}},
                                          Json{{"days_ago", 3}, {"u", 1}, {"d", 536870911}}});
    });
}

// Puts the session in place for the models for as long as the rig lives.
struct SupportRig : SessionRig {
    explicit SupportRig(std::optional<Json> seed = supportSeed()) : SessionRig(std::move(seed)) {
        start();
        setMarlowenSession(&session());
    }
    // Runs before the base class destroys the session, so the global pointer does not outlast what
    // it points to.
    ~SupportRig() { setMarlowenSession(nullptr); }

    // A failed assertion here is recorded and leaves only this helper; the calling test carries
    // on.
    void signIn() {
        ASSERT_TRUE(runTask(auth().login(QString::fromLatin1(ServiceHarness::kEmail),
                                         QString::fromLatin1(ServiceHarness::kPassword))));
    }
    // Requests on any mirror whose path ends with `path`.
    std::vector<Json> requests(const std::string& path) {
        // Any of the four mirrors may have served a request, so all journals are searched. The
        // result is ordered by mirror, not by time.
        std::vector<Json> found;
        for (int mirror = 1; mirror <= 4; ++mirror)
            for (const Json& request : service.journal(mirror))
                if (request.value("path", "").ends_with(path)) found.push_back(request);
        return found;
    }
};

// Looks the role up by name, as QML does. An unknown name yields role 0, the display role, so a
// misspelt name shows up as a wrong value and not as an error.
QVariant roleOf(const QAbstractListModel& model, int row, const char* role) {
    const QHash<int, QByteArray> roles = model.roleNames();
    return model.data(model.index(row, 0), roles.key(role));
}

// Values are turned into text, so boolean roles compare as "true" and "false".
QStringList column(const QAbstractListModel& model, const char* role) {
    QStringList values;
    for (int row = 0; row < model.rowCount(); ++row) values << roleOf(model, row, role).toString();
    return values;
}

QStringList toasts(const QSignalSpy& spy) {
    QStringList texts;
    for (const QList<QVariant>& call : spy) texts << call.at(0).toString();
    return texts;
}

TEST(SupportPages, WithoutASignInEachPageSaysSoAndAsksNothing) {
    SupportRig rig;
    // Drops whatever was asked while the rig started, so the empty journals at the end speak for
    // the pages alone.
    rig.service.clearJournal();
    MarlowenTicketsModel tickets;
    MarlowenNoticesModel notices;
    MarlowenStatModel stat;
    // A new page counts as loading before its first load, so it does not look empty or failed in
    // the meantime.
    EXPECT_TRUE(tickets.loading());
    runTask(tickets.loadAsync());
    runTask(notices.loadAsync());
    runTask(stat.loadAsync());
    for (const auto& [loading, error] : {std::pair{tickets.loading(), tickets.errorText()},
                                         std::pair{notices.loading(), notices.errorText()},
                                         std::pair{stat.loading(), stat.errorText()}}) {
        EXPECT_FALSE(loading);
        EXPECT_EQ(error, QStringLiteral("Not signed in"));
    }
    // The ticket page shows no error text here; it falls back to the number it was given as its
    // title.
    MarlowenTicketDetailModel detail;
    detail.setTicketId(5);
    runTask(detail.loadAsync());
    EXPECT_FALSE(detail.loading());
    EXPECT_FALSE(detail.hasTicket());
    EXPECT_EQ(detail.title(), QStringLiteral("Ticket #5"));
    for (int mirror = 1; mirror <= 4; ++mirror) EXPECT_TRUE(rig.service.journal(mirror).empty());
}

TEST(Tickets, ListShowsEachStateInServerOrderAndUpdatesByRow) {
    SupportRig rig;
    rig.signIn();
    MarlowenTicketsModel page;
    MarlowenTicketListModel& list = page.ticketList();
    // Follows every change of the list and aborts on a broken model rule, such as a row count that
    // does not match the announced rows.
    QAbstractItemModelTester tester(&list, QAbstractItemModelTester::FailureReportingMode::Fatal);
    QSignalSpy resets(&list, &QAbstractItemModel::modelReset);
    QSignalSpy inserted(&list, &QAbstractItemModel::rowsInserted);
    runTask(page.loadAsync());
    EXPECT_FALSE(page.loading());
    EXPECT_TRUE(page.errorText().isEmpty());
    ASSERT_EQ(list.count(), 3);
    // The three rows arrive in one insertion, not one by one.
    EXPECT_EQ(inserted.count(), 1);
    EXPECT_EQ(column(list, "stateName"), QStringList({"supportReplied", "awaitingReply", "closed"}));
    EXPECT_EQ(column(list, "stateText"), QStringList({"Support replied", "Awaiting reply", "Closed"}));
    const QString closedId = roleOf(list, 2, "ticketId").toString();
    EXPECT_EQ(roleOf(list, 2, "title").toString(), QStringLiteral("Ticket #") + closedId);
    EXPECT_EQ(roleOf(list, 0, "title").toString(), QStringLiteral("Slow in the evening"));
    // The date depends on when the ticket was made, so only the start of its year is compared.
    EXPECT_TRUE(roleOf(list, 0, "subtitle").toString().startsWith(QLatin1Char('#') + roleOf(list, 0, "ticketId").toString() +
                                                                   QStringLiteral(" · 20")));

    // Closing the first one changes its row alone.
    ASSERT_TRUE(runTask(rig.service.api().closeTicket(*rig.auth().get().authData, list.tickets()[0].id)));
    // The ticket was closed through the service and not through the page, so only the reload can
    // bring the change. The spy starts just before it.
    QSignalSpy changed(&list, &QAbstractItemModel::dataChanged);
    runTask(page.loadAsync());
    // One signal for one row: the two tickets that stayed the same are not announced.
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.at(0).at(0).value<QModelIndex>().row(), 0);
    EXPECT_EQ(roleOf(list, 0, "stateText").toString(), QStringLiteral("Closed"));
    EXPECT_EQ(resets.count(), 0);
}

TEST(Tickets, ReplySendsTrimmedOnceClearsTheDraftAndReloads) {
    SupportRig rig;
    rig.signIn();
    MarlowenTicketsModel page;
    runTask(page.loadAsync());
    const qint64 id = page.ticketList().tickets()[0].id;

    MarlowenTicketDetailModel detail;
    detail.setTicketId(id);
    QAbstractItemModelTester tester(&detail.messageList(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    QSignalSpy loaded(&detail, &MarlowenTicketDetailModel::loaded);
    runTask(detail.loadAsync());
    EXPECT_EQ(loaded.count(), 1);
    EXPECT_EQ(detail.title(), QStringLiteral("Slow in the evening"));
    EXPECT_TRUE(detail.canClose());
    ASSERT_EQ(detail.messageList().count(), 2);
    EXPECT_EQ(column(detail.messageList(), "isMe"), QStringList({"true", "false"}));
    EXPECT_TRUE(roleOf(detail.messageList(), 1, "meta").toString().startsWith(QStringLiteral("Support · ")));

    TicketReplyForm& form = detail.replyForm();
    // From here on the journal holds only what the reply form causes.
    rig.service.clearJournal();
    // Blanks send nothing.
    form.setDraft(QStringLiteral("   \n "));
    EXPECT_FALSE(runTask(form.submitAsync()));
    EXPECT_TRUE(rig.requests("/user/ticket/reply").empty());

    // A second tap while the first is on its way sends nothing more.
    form.setDraft(QStringLiteral("  Still slow today  "));
    QSignalSpy done(&form, &TicketReplyForm::done);
    QSignalSpy inserted(&detail.messageList(), &QAbstractItemModel::rowsInserted);
    QSignalSpy resets(&detail.messageList(), &QAbstractItemModel::modelReset);
    bool first = false;
    bool finished = false;
    // Starts the first submission without waiting for it. The coroutine runs at once up to its
    // first wait, which is why the form is already loading on return. Its captures live in this
    // lambda object, so the object must outlive the task.
    auto sending = [&]() -> QCoro::Task<> {
        first = co_await form.submitAsync();
        finished = true;
    };
    auto task = sending();
    EXPECT_TRUE(form.loading());
    // Refused while the first submission is still pending; the single recorded request below
    // confirms that it sent nothing.
    EXPECT_FALSE(runTask(form.submitAsync()));
    ASSERT_TRUE(waitUntil([&] { return finished; }, std::chrono::seconds(20)));
    EXPECT_TRUE(first);
    EXPECT_FALSE(form.loading());
    EXPECT_EQ(done.count(), 1);
    EXPECT_TRUE(form.draft().isEmpty());
    const std::vector<Json> replies = rig.requests("/user/ticket/reply");
    ASSERT_EQ(replies.size(), 1u);
    // Compares the whole body, so both the trimming and the absence of further fields are checked.
    EXPECT_EQ(replies[0].at("body"), (Json{{"id", id}, {"message", "Still slow today"}}));
    // The conversation reloaded with the new message at its end.
    ASSERT_EQ(detail.messageList().count(), 3);
    // Only the new message is inserted; the two older ones stay in place.
    EXPECT_EQ(inserted.count(), 1);
    EXPECT_EQ(resets.count(), 0);
    EXPECT_EQ(roleOf(detail.messageList(), 2, "message").toString(), QStringLiteral("Still slow today"));
    EXPECT_TRUE(roleOf(detail.messageList(), 2, "isMe").toBool());
    // One from the first load and one from the reload that follows an accepted reply.
    EXPECT_EQ(loaded.count(), 2);
}

TEST(Tickets, ClosedTicketTakesNoReplyAndHasNoCloseAction) {
    SupportRig rig;
    rig.signIn();
    MarlowenTicketsModel page;
    runTask(page.loadAsync());
    const qint64 id = page.ticketList().tickets()[0].id;
    MarlowenTicketDetailModel detail;
    detail.setTicketId(id);
    runTask(detail.loadAsync());
    ASSERT_TRUE(detail.canClose());

    // The close has to be announced at least once; how often is left open.
    QSignalSpy changed(&detail, &MarlowenTicketDetailModel::ticketChanged);
    EXPECT_TRUE(runTask(detail.closeAsync()));
    EXPECT_GE(changed.count(), 1);
    EXPECT_TRUE(detail.closed());
    EXPECT_FALSE(detail.canClose());
    // Closing changes the state of the ticket but keeps it on the page.
    EXPECT_TRUE(detail.hasTicket());

    rig.service.clearJournal();
    detail.replyForm().setDraft(QStringLiteral("Hello?"));
    // The form turns this down itself: no request goes out, and the text typed so far is kept.
    EXPECT_FALSE(runTask(detail.replyForm().submitAsync()));
    EXPECT_TRUE(rig.requests("/user/ticket/reply").empty());
    EXPECT_EQ(detail.replyForm().draft(), QStringLiteral("Hello?"));

    // The seeded closed ticket with "reply_status" 1 is closed all the same.
    const MarlowenTicket& seeded = page.ticketList().tickets()[2];
    MarlowenTicketDetailModel other;
    other.setTicketId(seeded.id);
    runTask(other.loadAsync());
    EXPECT_TRUE(other.closed());
    EXPECT_EQ(other.title(), QStringLiteral("Ticket #%1").arg(seeded.id));
}

TEST(Tickets, RefusedReplyKeepsTheDraftAndFailedCloseSaysSo) {
    SupportRig rig;
    rig.signIn();
    MarlowenTicketDetailModel missing;
    missing.setTicketId(987654);
    runTask(missing.loadAsync());
    // No ticket: the number as title, no close action, the reply row stays.
    EXPECT_FALSE(missing.hasTicket());
    // A missing ticket is neither closed nor closable, so canClose() is not simply the opposite of
    // closed().
    EXPECT_FALSE(missing.closed());
    EXPECT_FALSE(missing.canClose());
    EXPECT_EQ(missing.title(), QStringLiteral("Ticket #987654"));
    EXPECT_EQ(missing.messageList().count(), 0);

    QSignalSpy toast(&missing, &MarlowenTicketDetailModel::toast);
    QSignalSpy done(&missing.replyForm(), &TicketReplyForm::done);
    missing.replyForm().setDraft(QStringLiteral("anyone?"));
    EXPECT_FALSE(runTask(missing.replyForm().submitAsync()));
    EXPECT_EQ(done.count(), 0);
    EXPECT_EQ(missing.replyForm().draft(), QStringLiteral("anyone?"));
    EXPECT_FALSE(missing.replyForm().loading());
    EXPECT_FALSE(runTask(missing.closeAsync()));
    // The first text belongs to the refused reply and the second to the failed close, in the order
    // of the calls above.
    EXPECT_EQ(toasts(toast), QStringList({"The ticket does not exist", "Could not close, please try again later"}));
}

TEST(Tickets, AnAnswerAfterThePageWentIsDropped) {
    SupportRig rig;
    rig.signIn();
    // All four mirrors are held up, so the request hangs whichever one it goes to.
    rig.service.stall(1);
    rig.service.stall(2);
    rig.service.stall(3);
    rig.service.stall(4);
    auto page = std::make_unique<MarlowenTicketsModel>();
    // Starts the load without a task to hold on to; the count of running tasks at the end is how
    // the test learns that it finished.
    page->load();
    // The page may only go once its request has reached a mirror, or there would be no late answer
    // to test.
    ASSERT_TRUE(waitUntil([&] { return !rig.requests("/user/ticket/fetch").empty(); }));
    page.reset();
    // The request times out after the page went; nothing touches it.
    EXPECT_TRUE(waitUntil([] { return spawnedTasksRunning() == 0; }, std::chrono::seconds(30)));
}

TEST(Notices, BodiesAsTextFoldOver120AndStayUnfoldedAcrossReloads) {
    SupportRig rig;
    rig.signIn();
    MarlowenNoticesModel page;
    MarlowenNoticeListModel& list = page.noticeList();
    QAbstractItemModelTester tester(&list, QAbstractItemModelTester::FailureReportingMode::Fatal);
    QSignalSpy resets(&list, &QAbstractItemModel::modelReset);
    runTask(page.loadAsync());
    ASSERT_EQ(list.count(), 3);
    EXPECT_EQ(column(list, "title"), QStringList({"Long", "Exact", "Bare"}));
    EXPECT_EQ(roleOf(list, 0, "body").toString(), QString(121, QLatin1Char('a')));
    EXPECT_EQ(roleOf(list, 1, "body").toString(), QString(120, QLatin1Char('b')));
    EXPECT_EQ(column(list, "foldable"), QStringList({"true", "false", "false"}));
    EXPECT_EQ(column(list, "expanded"), QStringList({"false", "false", "false"}));
    EXPECT_FALSE(roleOf(list, 0, "date").toString().isEmpty());
    // One notice has no created_at and the other has 0; both give an empty date.
    EXPECT_EQ(column(list, "date").mid(1), QStringList({"", ""}));
    EXPECT_EQ(roleOf(list, 0, "tags").toStringList(), QStringList({"nodes"}));
    // A null content becomes an empty body instead of failing the load.
    EXPECT_TRUE(roleOf(list, 2, "body").toString().isEmpty());
    EXPECT_TRUE(roleOf(list, 2, "tags").toStringList().isEmpty());

    // Created after the load, so it counts only what the toggle changes.
    QSignalSpy changed(&list, &QAbstractItemModel::dataChanged);
    page.toggle(0);
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.at(0).at(0).value<QModelIndex>().row(), 0);
    EXPECT_TRUE(roleOf(list, 0, "expanded").toBool());
    runTask(page.loadAsync());
    // The reload brings the same notice, and its unfolded state must survive that.
    EXPECT_TRUE(roleOf(list, 0, "expanded").toBool());
    page.toggle(0);
    EXPECT_FALSE(roleOf(list, 0, "expanded").toBool());
    page.toggle(7);  // no such row
    EXPECT_EQ(resets.count(), 0);
}

TEST(DataUsage, TotalsRowsAndBarsAgainstTheBusiestDay) {
    SupportRig rig;
    rig.signIn();
    MarlowenStatModel page;
    QAbstractItemModelTester tester(&page.dayList(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    QSignalSpy totals(&page, &MarlowenStatModel::totalsChanged);
    runTask(page.loadAsync());
    EXPECT_FALSE(page.loading());
    EXPECT_EQ(totals.count(), 1);
    EXPECT_EQ(page.uploadText(), QStringLiteral("1.0 KB"));
    // 1073741823 + 536870911 = 1610612734 bytes, a hair under 1.5 GB, which rounds to 1.50. The
    // 1024 uploaded bytes do not alter the total's text.
    EXPECT_EQ(page.downloadText(), QStringLiteral("1.50 GB"));
    EXPECT_EQ(page.totalText(), QStringLiteral("1.50 GB"));
    const MarlowenTrafficDayListModel& days = page.dayList();
    ASSERT_EQ(days.count(), 3);
    EXPECT_EQ(column(days, "upload"), QStringList({"1023 B", "0 B", "1 B"}));
    // One byte short of a GB still counts in MB, hence 1024.0 MB.
    EXPECT_EQ(column(days, "download"), QStringList({"1024.0 MB", "0 B", "512.0 MB"}));
    // The first day's 1023 uploaded bytes lift its sum to 1073742846, past the border, so the unit
    // changes to GB.
    EXPECT_EQ(column(days, "total"), QStringList({"1.00 GB", "0 B", "512.0 MB"}));
    EXPECT_DOUBLE_EQ(roleOf(days, 0, "share").toDouble(), 1.0);
    EXPECT_DOUBLE_EQ(roleOf(days, 1, "share").toDouble(), 0.0);
    // The third day's 536870912 bytes against 1073742846 give about 0.4999995, so the comparison
    // needs a small tolerance.
    EXPECT_NEAR(roleOf(days, 2, "share").toDouble(), 0.5, 1e-6);
    // The day moves with the date of the run, so only the length of the month-day text is checked.
    EXPECT_EQ(roleOf(days, 0, "date").toString().size(), 5);
    // Same data again: nothing announced.
    runTask(page.loadAsync());
    EXPECT_EQ(totals.count(), 1);
}

TEST(DataUsage, AFailedFetchShowsZeroTotalsAndNoDays) {
    SupportRig rig;
    rig.signIn();
    // Every mirror answers with a server error, so trying another one cannot rescue the load.
    for (int mirror = 1; mirror <= 4; ++mirror) rig.service.answer(mirror, 500, "{}");
    MarlowenStatModel page;
    runTask(page.loadAsync());
    EXPECT_FALSE(page.loading());
    // A failed fetch leaves the error text empty, unlike a missing sign-in, which sets "Not signed
    // in".
    EXPECT_TRUE(page.errorText().isEmpty());
    EXPECT_EQ(page.dayList().count(), 0);
    EXPECT_EQ(page.totalText(), QStringLiteral("0 B"));
}

}  // namespace
}  // namespace vantrel::test
