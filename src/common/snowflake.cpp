/*
 * Builds ids from a millisecond clock, a fixed worker number and a counter. The last timestamp and
 * the counter are read and changed under one mutex, together with the clock, so concurrent callers
 * cannot get the same pair.
 */
#include "common/snowflake.h"

#include <chrono>

#include "errors/errors.h"

namespace vantrel {

namespace {
qint64 systemMicros() {
    using namespace std::chrono;
    return duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
}

// Whole milliseconds, rounding down also before the epoch.
qint64 floorDiv(qint64 a, qint64 b) {
    qint64 q = a / b;
    // Division truncates toward zero: -1500 / 1000 gives -1 with a remainder, so one is taken off
    // to give -2.
    if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
    return q;
}
}  // namespace

Snowflake::Snowflake(std::function<qint64()> clockMicros)
    : m_clockMicros(clockMicros ? std::move(clockMicros) : std::function<qint64()>(systemMicros)) {}

qint64 Snowflake::nowMs() const { return floorDiv(m_clockMicros(), 1000); }

qint64 Snowflake::id() {
    const std::lock_guard<std::mutex> lock(m_mutex);
    qint64 timestamp = nowMs();
    if (timestamp < m_lastTimestamp) {
        throw ArgumentError(QStringLiteral("Clock moved backwards. Refusing to generate id for %1 milliseconds")
                                .arg(m_lastTimestamp - timestamp));
    }
    if (timestamp == m_lastTimestamp) {
        // The counter wraps from 4095 to 0; the millisecond is then used up, and the loop waits
        // for the next one while holding the lock.
        m_sequence = (m_sequence + 1) & 0xFFF;
        if (m_sequence == 0) {
            while (timestamp <= m_lastTimestamp) timestamp = nowMs();
        }
    } else {
        m_sequence = 0;
    }
    m_lastTimestamp = timestamp;
    // One millisecond after the epoch with sequence 0 gives (1 << 22) | (1 << 12) = 4198400.
    return ((timestamp - kEpochMs) << 22) | (kWorkerId << 12) | m_sequence;
}

Snowflake& snowflake() {
    static Snowflake instance;
    return instance;
}

}  // namespace vantrel
