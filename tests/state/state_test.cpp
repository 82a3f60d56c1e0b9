/*
 * Exercises the observable state types: cells that hold a value, computed values derived from
 * other observables, and families that make one member per key. A change starts in a cell, passes
 * through the computed values that list it as a source, and reaches a listener only where a result
 * differs from the one before. Listening returns a subscription handle whose end removes the
 * listener. In families that also decides how long a member lives, so many tests end handles on
 * purpose, by scope or by reset, and then look at what is left.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "common/fixed_list.h"
#include "common/value_tuples.h"
#include "state/computed.h"
#include "state/family.h"

using namespace vantrel;

namespace {
// The defaulted comparison is what lets a cell see two separate Section objects as the same value.
struct Section {
    int port = 7890;
    bool tun = false;
    bool operator==(const Section&) const = default;
};
}  // namespace

TEST(CellTest, EqualValuesChangeNothingAndTellNobody) {
    Cell<Section> cell;
    int told = 0;
    auto sub = cell.listen([&](const Section&, const Section&) { ++told; });
    // The returned flag says whether the value changed, so an unchanged copy gives false and
    // reaches no listener.
    EXPECT_FALSE(cell.update([](Section s) { return s; }));  // an equal copy
    EXPECT_FALSE(cell.set(Section{}));
    EXPECT_EQ(told, 0);
    EXPECT_TRUE(cell.update([](Section s) {
        s.tun = true;
        return s;
    }));
    EXPECT_EQ(told, 1);
    EXPECT_TRUE(cell.get().tun);
}

// Shared lists are compared by pointer, not by entries, so a copy with the same entries still
// notifies. Setting the pointer the cell already holds does not.
TEST(CellTest, IdentityValuesNotifyForEveryNewInstance) {
    using Logs = SharedFixedList<int>;
    Cell<Logs> logs(std::make_shared<const FixedList<int>>(3));
    int told = 0;
    auto sub = logs.listen([&](const Logs& previous, const Logs& next) {
        ++told;
        EXPECT_NE(previous.get(), next.get());
    });
    logs.set(std::make_shared<const FixedList<int>>(logs.get()->copyWith()));  // same entries, new instance
    EXPECT_EQ(told, 1);
    logs.set(logs.get());  // the same instance
    EXPECT_EQ(told, 1);

    Cell<double> value(1.0);
    int nanTold = 0;
    auto nanSub = value.listen([&](const double&, const double&) { ++nanTold; });
    value.set(std::nan(""));
    value.set(std::nan(""));
    EXPECT_EQ(nanTold, 2);  // NaN never equals anything
}

TEST(CellTest, SubscriptionsEndWithTheirHandle) {
    Cell<int> cell(0);
    int a = 0, b = 0;
    {
        auto subA = cell.listen([&](const int&, const int&) { ++a; });
        auto subB = cell.listen([&](const int&, const int& next) { b = next; }, true);
        // Reaches both listeners. The handles end at the closing brace, so the later set(2) leaves
        // a at 1 and b at 1.
        cell.set(1);
    }
    cell.set(2);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 1);
    EXPECT_EQ(cell.listenerCount(), 0u);

    // A handle may outlive its cell.
    auto cellPtr = std::make_unique<Cell<int>>(0);
    Subscription late = cellPtr->listen([](const int&, const int&) {});
    cellPtr.reset();
    // Ending a handle after its cell is gone must do nothing rather than touch the destroyed cell.
    late.reset();
}

TEST(CellTest, AListenerRemovedDuringANotificationIsNotCalled) {
    Cell<int> cell(0);
    // Declared ahead of the first listener because that listener's lambda refers to it; it is
    // filled in only afterwards.
    Subscription second;
    int secondCalls = 0;
    auto first = cell.listen([&](const int&, const int&) { second.reset(); });
    second = cell.listen([&](const int&, const int&) { ++secondCalls; });
    // Listeners run in the order they were added, so the first one ends the second's handle before
    // its turn comes. The cell has to check for that in the middle of the notification.
    cell.set(1);
    EXPECT_EQ(secondCalls, 0);
}

TEST(ComputedTest, NotifiesOnlyWhenItsResultChanges) {
    Cell<Section> network;
    Cell<int> other(0);
    using Watched = VM2<bool, int>;
    // Sources are given explicitly in the list; reading a cell inside the function does not make
    // it one. A cell that is read but not listed would not trigger a recomputation.
    Computed<Watched> watched([&] { return Watched{network.get().tun, network.get().port}; }, {&network});
    int told = 0;
    auto sub = watched.listen([&](const Watched&, const Watched&) { ++told; });

    other.set(5);  // not a source
    network.set(Section{7890, false});  // equal: nothing
    EXPECT_EQ(told, 0);
    network.update([](Section s) {
        s.port = 1080;
        return s;
    });
    EXPECT_EQ(told, 1);
    EXPECT_EQ(watched.get().b, 1080);

    Computed<bool> tunOnly([&] { return network.get().tun; }, {&network});
    // Builds a chain: network feeds tunOnly, which feeds label. A port change recomputes tunOnly,
    // finds false again and stops there, so label hears nothing. Only the later tun change gets
    // through.
    Computed<QString> label([&] { return tunOnly() ? QStringLiteral("tun") : QStringLiteral("proxy"); }, {&tunOnly});
    int labelTold = 0;
    auto labelSub = label.listen([&](const QString&, const QString&) { ++labelTold; });
    network.update([](Section s) {
        s.port = 1;
        return s;
    });
    EXPECT_EQ(labelTold, 0);  // the chain stops where a result stays equal
    network.update([](Section s) {
        s.tun = true;
        return s;
    });
    EXPECT_EQ(label.get(), "tun");
    EXPECT_EQ(labelTold, 1);
}

TEST(FamilyTest, MembersAreMadeOnFirstUseAndIndependent) {
    // The factory gives a new member its first value from its key, so key 1 starts at 10 and key 2
    // at 20.
    Family<qint64, int> delays([](const qint64& key) { return int(key) * 10; });
    EXPECT_FALSE(delays.contains(1));
    EXPECT_EQ(delays(1).get(), 10);
    int told = 0;
    auto sub = delays(1).listen([&](const int&, const int&) { ++told; });
    delays(2).set(99);
    EXPECT_EQ(told, 0);
    delays(1).set(11);
    EXPECT_EQ(told, 1);
    // Removes the member even though a subscription to it is still held. The next read makes a new
    // one from the factory, which is why the value is 10 again and not 11.
    delays.remove(1);
    EXPECT_EQ(delays(1).get(), 10);
}

TEST(FamilyTest, AMemberGoesWithItsLastWatcher) {
    // Without a factory a member starts with a default-constructed value, here an empty string.
    Family<QString, QString> query;
    Subscription page = query("proxies").listen([](const QString&, const QString&) {});
    Subscription searchBar = query("proxies").listenChanges([] {});
    query("proxies").set("hk");
    // Two watchers held the member, so ending one leaves its value in place. Ending the second
    // drops the member and the text with it.
    page.reset();
    EXPECT_EQ(query("proxies").get(), "hk") << "one watcher is left";
    searchBar.reset();
    EXPECT_FALSE(query.contains("proxies"));
    EXPECT_EQ(query("proxies").get(), "") << "read again, it starts afresh";

    // Set before anything watches it (an update flag before its card shows):
    // kept until a watcher came and went.
    query("updating").set("yes");
    EXPECT_EQ(query("updating").get(), "yes");
    // A watcher that comes and goes in one statement: the temporary handle is reset at once, which
    // makes it the last watcher and releases the member.
    query("updating").listenChanges([] {}).reset();
    EXPECT_FALSE(query.contains("updating"));
}

TEST(FamilyTest, ReleaseIsSafeInsideANotificationAndAfterTheFamily) {
    Family<int, int> items;
    // The last watcher goes from inside the member's own notification, and
    // another listener of the same notification is not called any more.
    Subscription first, second;
    int secondCalls = 0;
    first = items(1).listen([&](const int&, const int&) {
        // The callback ends its own subscription while it is running, then the other one. The
        // member loses its last watcher in the middle of set(5), so it has to stay usable until
        // that call has finished with it.
        first.reset();
        second.reset();
    });
    second = items(1).listen([&](const int&, const int&) { ++secondCalls; });
    items(1).set(5);
    EXPECT_EQ(secondCalls, 0);
    EXPECT_FALSE(items.contains(1));

    // A handle may outlive its family.
    auto family = std::make_unique<Family<int, int>>();
    Subscription late = (*family)(7).listenChanges([] {});
    family.reset();
    late.reset();
}

TEST(ComputedFamilyTest, AReleasedMemberStopsWatchingItsSources) {
    Cell<int> delays(0);
    int computations = 0;
    ComputedFamily<QString, int> delay([&](const QString&) {
        return std::make_unique<Computed<int>>(
            [&] {
                ++computations;
                return delays.get();
            },
            std::initializer_list<const Observable*>{&delays});
    });
    {
        auto card = delay("node").listenChanges([] {});
        // The one listener is the member itself, which watches the cell for the card.
        EXPECT_EQ(delays.listenerCount(), 1u);
        delays.set(120);
        EXPECT_EQ(delay("node").get(), 120);
    }
    EXPECT_FALSE(delay.contains("node"));
    EXPECT_EQ(delays.listenerCount(), 0u);
    // Counting restarts here, so the next set shows whether a released member would still
    // recompute.
    computations = 0;
    delays.set(80);
    EXPECT_EQ(computations, 0) << "nothing left to recompute";

    // A one-shot watcher: the member goes while it recomputes.
    Subscription once;
    // The callback resets the handle that this same statement assigns. That works because nothing
    // is called before the first change, by which time the handle has been stored.
    once = delay("node").listenChanges([&] { once.reset(); });
    delays.set(90);
    EXPECT_FALSE(delay.contains("node"));
    EXPECT_EQ(delays.listenerCount(), 0u);
}

TEST(ComputedTest, AutoDisposedWatchesItsSourcesOnlyWhileWatched) {
    Family<QString, QString> query;
    Cell<int> groups(3);
    int computations = 0;
    Computed<QString> list(
        Computed<QString>::AutoDispose{},
        [&] {
            ++computations;
            return query("proxies").get() + QString::number(groups.get());
        },
        [&] { return std::vector<const Observable*>{&query("proxies"), &groups}; });
    EXPECT_EQ(computations, 0) << "made without computing";
    // The query text is still empty and groups is 3, which joined give "3". Reading this way
    // leaves no listener behind on the sources.
    EXPECT_EQ(list.get(), "3") << "read unwatched, it computes";
    EXPECT_EQ(groups.listenerCount(), 0u);

    QString seen;
    {
        auto page = list.listen([&](const QString&, const QString& next) { seen = next; });
        query("proxies").set("hk");
        EXPECT_EQ(seen, "hk3");
        groups.set(4);
        EXPECT_EQ(seen, "hk4");
    }
    // The page went: the search text with it, and no source is watched.
    EXPECT_FALSE(query.contains("proxies"));
    EXPECT_EQ(groups.listenerCount(), 0u);
    // The text "hk" went with its member while groups kept its 4, so only "4" remains.
    EXPECT_EQ(list.get(), "4");

    // Watched again, it follows the new members.
    auto again = list.listenChanges([] {});
    // This sets a newly made query member. The result "jp4" shows that the sources were looked up
    // again when watching restarted.
    query("proxies").set("jp");
    EXPECT_EQ(list.get(), "jp4");
}
