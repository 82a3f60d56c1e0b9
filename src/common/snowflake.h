#pragma once

#include <functional>
#include <mutex>
#include <optional>

#include <QtGlobal>

namespace vantrel {

// 64-bit ids that grow with time: 42 bits of milliseconds since
// 2024-01-01T00:00:00Z, 10 bits of worker number (always 1), 12 bits of
// sequence within the millisecond.
class Snowflake {
public:
    static constexpr qint64 kEpochMs = 1704067200000LL;
    static constexpr qint64 kWorkerId = 1;

    // The clock gives microseconds since the Unix epoch; replaceable for tests.
    explicit Snowflake(std::function<qint64()> clockMicros = {});

    // Raises an ArgumentError when the clock went back.
    qint64 id();
    // The given id when present, else a new one.
    qint64 buildId(std::optional<qint64> id) { return id ? *id : this->id(); }

private:
    qint64 nowMs() const;

    std::function<qint64()> m_clockMicros;
    std::mutex m_mutex;  // ids are made on the UI thread and in workers alike
    qint64 m_sequence = 0;
    qint64 m_lastTimestamp = -1;
};

Snowflake& snowflake();

}  // namespace vantrel
