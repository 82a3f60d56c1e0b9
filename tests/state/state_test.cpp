#include <gtest/gtest.h>

#include <cmath>

#include "common/fixed_list.h"
#include "common/value_tuples.h"
#include "state/computed.h"
#include "state/family.h"

using namespace vantrel;

namespace {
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
    late.reset();
}

TEST(CellTest, AListenerRemovedDuringANotificationIsNotCalled) {
    Cell<int> cell(0);
    Subscription second;
    int secondCalls = 0;
    auto first = cell.listen([&](const int&, const int&) { second.reset(); });
    second = cell.listen([&](const int&, const int&) { ++secondCalls; });
    cell.set(1);
    EXPECT_EQ(secondCalls, 0);
}

TEST(ComputedTest, NotifiesOnlyWhenItsResultChanges) {
    Cell<Section> network;
    Cell<int> other(0);
    using Watched = VM2<bool, int>;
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
    Family<qint64, int> delays([](const qint64& key) { return int(key) * 10; });
    EXPECT_FALSE(delays.contains(1));
    EXPECT_EQ(delays(1).get(), 10);
    int told = 0;
    auto sub = delays(1).listen([&](const int&, const int&) { ++told; });
    delays(2).set(99);
    EXPECT_EQ(told, 0);
    delays(1).set(11);
    EXPECT_EQ(told, 1);
    delays.remove(1);
    EXPECT_EQ(delays(1).get(), 10);
}
