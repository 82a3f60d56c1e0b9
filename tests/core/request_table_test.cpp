#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QRegularExpression>

#include "common/task.h"
#include "core/request_table.h"
#include "support/test_support.h"

using namespace vantrel;
using namespace vantrel::test;
using namespace std::chrono_literals;

namespace {

// One request's life as the core service leads it: added, then awaited.
struct Asked {
    std::string id;
    std::optional<CoreReply> outcome;  // set once the waiter resumed
};

QCoro::Task<> ask(RequestTable& table, Millis limit, Asked& asked) {
    RequestTable::Request request;
    table.add(request, "getIsInit", limit);
    asked.id = request.id();
    auto replying = request.reply();
    asked.outcome = co_await replying;
}

CoreReply replyOf(bool value) { return std::make_shared<const ActionResult>(ActionResult{ActionMethod::getIsInit, value}); }

}  // namespace

TEST(RequestTable, AnAnsweredRequestLeavesAtOnceAndItsWaiterHasTheReply) {
    RequestTable table;
    std::vector<Asked> asked(3);
    for (Asked& a : asked) spawn(ask(table, 60s, a));
    ASSERT_EQ(table.size(), 3u);
    const QRegularExpression idForm(QStringLiteral("^getIsInit#[0-9]{16}[a-z]{8}$"));
    for (const Asked& a : asked) EXPECT_TRUE(idForm.match(QString::fromStdString(a.id)).hasMatch()) << a.id;
    EXPECT_NE(asked[0].id, asked[1].id);

    RequestTable::Request* second = table.find(asked[1].id);
    ASSERT_NE(second, nullptr);
    table.complete(*second, replyOf(true));
    ASSERT_TRUE(asked[1].outcome.has_value());  // resumed inside complete()
    EXPECT_EQ((*asked[1].outcome)->data, Json(true));
    EXPECT_EQ(table.size(), 2u);
    EXPECT_FALSE(table.isWaiting(asked[1].id));  // a second reply finds nobody
    EXPECT_EQ(table.ids().size(), 2);

    // An id that differs only before its letters is not the same request.
    std::string other = asked[0].id;
    other[0] = 'X';
    EXPECT_EQ(table.find(other), nullptr);
    EXPECT_EQ(table.find("short"), nullptr);
    table.abandonAll();
    EXPECT_TRUE(waitUntil([&] { return asked[0].outcome && asked[2].outcome; }));
}

TEST(RequestTable, ARequestEndsWithNothingAtItsLimitAndLeavesThen) {
    RequestTable table;
    Asked shortOne, longOne;
    QElapsedTimer clock;
    clock.start();
    spawn(ask(table, 150ms, shortOne));
    spawn(ask(table, 60s, longOne));
    ASSERT_TRUE(waitUntil([&] { return shortOne.outcome.has_value(); }, 2s));
    EXPECT_GE(clock.elapsed(), 140);
    EXPECT_EQ(*shortOne.outcome, nullptr);
    EXPECT_EQ(table.ids(), QStringList{QString::fromStdString(longOne.id)});
    EXPECT_FALSE(longOne.outcome.has_value());
    table.complete(*table.find(longOne.id), replyOf(false));
    EXPECT_EQ(table.size(), 0u);
}

TEST(RequestTable, AbandonedRequestsEndWithNothingFromTheEventLoop) {
    struct Case {
        const char* name;
        bool destroyTable;
    };
    for (const Case c : {Case{"abandonAll", false}, Case{"table destroyed", true}}) {
        auto table = std::make_unique<RequestTable>();
        std::vector<Asked> asked(2);
        for (Asked& a : asked) spawn(ask(*table, 60s, a));
        if (c.destroyTable) table.reset();
        else table->abandonAll();
        // Not inside the call: whoever abandons them goes on undisturbed first.
        EXPECT_FALSE(asked[0].outcome.has_value()) << c.name;
        ASSERT_TRUE(waitUntil([&] { return asked[0].outcome && asked[1].outcome; })) << c.name;
        EXPECT_EQ(*asked[0].outcome, nullptr) << c.name;
        if (table) {
            EXPECT_EQ(table->size(), 0u) << c.name;
        }
    }
}

TEST(RequestTable, MemoryStaysBoundedUnderManyRequests) {
    RequestTable table;
    // Answered early, each leaves a deadline behind; they must not pile up
    // for the length of the limit.
    for (int i = 0; i < 20000; ++i) {
        Asked asked;
        spawn(ask(table, 180s, asked));
        table.complete(*table.find(asked.id), replyOf(true));
        ASSERT_TRUE(asked.outcome.has_value());
    }
    EXPECT_EQ(table.size(), 0u);
    EXPECT_LT(table.deadlinesHeld(), 2000u);

    // A request that is dropped without being awaited leaves as well.
    {
        RequestTable::Request request;
        table.add(request, "getMemory", 180s);
        EXPECT_EQ(table.size(), 1u);
    }
    EXPECT_EQ(table.size(), 0u);
}
