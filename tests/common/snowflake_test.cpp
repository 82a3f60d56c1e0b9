/*
 * Drives the id generator with a fake clock, so that each test decides what time the generator
 * sees. The clock lives in the test and the generator holds a lambda that refers to it, so
 * changing its fields between calls to id() moves time. Together the tests pin down the bit
 * layout, the restart of the sequence, a clock that goes back, a full millisecond and times before
 * 1970.
 */
#include <gtest/gtest.h>

#include "errors/errors.h"
#include "common/snowflake.h"

using namespace vantrel;

namespace {
struct FakeClock {
    qint64 micros = 0;
    int reads = 0;
    std::vector<qint64> script;  // successive readings, then `micros`
    qint64 read() {
        ++reads;
        if (!script.empty()) {
            const qint64 v = script.front();
            script.erase(script.begin());
            return v;
        }
        return micros;
    }
};
// The clock counts microseconds and the epoch constant milliseconds, hence the factor of 1000.
constexpr qint64 kEpochMicros = Snowflake::kEpochMs * 1000;
}  // namespace

TEST(SnowflakeTest, BitLayoutAndSequenceWithinAMillisecond) {
    FakeClock clock{kEpochMicros + 1000};  // 2024-01-01T00:00:00.001Z
    Snowflake s([&] { return clock.read(); });
    const qint64 first = s.id();
    // Millisecond 1 gives 1 << 22 = 4194304, the middle field gives 1 << 12 = 4096 and the
    // sequence is 0, which adds up to 4198400.
    EXPECT_EQ(first, 4198400);
    EXPECT_EQ(first, (qint64(1) << 22) | (qint64(1) << 12));
    const qint64 second = s.id();
    EXPECT_EQ(second, first + 1);
    clock.micros += 999;  // still the same millisecond
    EXPECT_EQ(s.id(), first + 2);
    clock.micros += 1;  // the next one: sequence restarts
    const qint64 next = s.id();
    EXPECT_EQ(next & 0xFFF, 0);
    EXPECT_EQ(next >> 22, 2);
    EXPECT_EQ((next >> 12) & 0x3FF, 1);
}

TEST(SnowflakeTest, ClockGoingBackIsRefusedAndChangesNothing) {
    FakeClock clock{kEpochMicros + 10'000};
    Snowflake s([&] { return clock.read(); });
    const qint64 before = s.id();
    clock.micros -= 5'000;
    try {
        s.id();
        FAIL() << "no error";
    } catch (const ArgumentError& e) {
        EXPECT_EQ(e.message(), "Clock moved backwards. Refusing to generate id for 5 milliseconds");
    }
    clock.micros += 5'000;
    // The refused call used up no sequence number, so the same millisecond goes on with the next
    // one.
    EXPECT_EQ(s.id(), before + 1);
}

TEST(SnowflakeTest, AFullMillisecondWaitsForTheNextOne) {
    FakeClock clock{kEpochMicros + 1000};
    Snowflake s([&] { return clock.read(); });
    // The sequence has 12 bits, so these calls use up its values 0 to 4095.
    for (int i = 0; i < 4096; ++i) s.id();
    // The 4097th id of the millisecond reads the clock until it moves on.
    clock.script = {kEpochMicros + 1000, kEpochMicros + 1500, kEpochMicros + 1999, kEpochMicros + 2000};
    const qint64 id = s.id();
    EXPECT_EQ(id >> 22, 2);
    EXPECT_EQ(id & 0xFFF, 0);
}

TEST(SnowflakeTest, MillisecondsRoundDownBeforeTheUnixEpoch) {
    FakeClock clock{-1};  // one microsecond before 1970: millisecond -1
    Snowflake s([&] { return clock.read(); });
    // Plain integer division would turn -1 / 1000 into 0; rounding down gives -1, and the shift
    // keeps the sign.
    EXPECT_EQ(s.id() >> 22, -1 - Snowflake::kEpochMs);
    EXPECT_EQ(s.buildId(77), 77);
}
