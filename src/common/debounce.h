#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>

#include <QString>
#include <QTimer>

#include "common/timings.h"
#include "enum/enums.h"

namespace vantrel {

// Key of debounced or throttled work: a FunctionTag member or a fixed text
// naming a view action.
class Tag {
public:
    Tag(FunctionTag tag) : m_key(enumToString(tag)) {}  // NOLINT(google-explicit-constructor)
    Tag(const QString& text) : m_key(text) {}           // NOLINT(google-explicit-constructor)
    Tag(const char* text) : m_key(QString::fromUtf8(text)) {}  // NOLINT(google-explicit-constructor)
    const QString& key() const { return m_key; }
    bool operator==(const Tag& o) const { return m_key == o.m_key; }
    bool operator<(const Tag& o) const { return m_key < o.m_key; }

private:
    QString m_key;
};

// Runs a function once its tag has been quiet for the duration.
class Debouncer {
public:
    void call(const Tag& tag, std::function<void()> function, std::optional<Millis> duration = std::nullopt);
    void cancel(const Tag& tag);
    // Runs the tag's waiting function now, if there is one.
    void flush(const Tag& tag);
    bool isPending(const Tag& tag) const { return m_timers.count(tag) != 0; }

private:
    std::map<Tag, std::unique_ptr<QTimer>> m_timers;
    std::map<Tag, std::function<void()>> m_functions;
};

// Drops calls while the tag's timer is pending.
class Throttler {
public:
    // True when the call was dropped. With `fire` the function runs now (leading
    // call); without, it runs when the duration ends (trailing call).
    bool call(const Tag& tag, std::function<void()> function, std::optional<Millis> duration = std::nullopt,
              bool fire = false);
    void cancel(const Tag& tag);
    bool isPending(const Tag& tag) const { return m_timers.count(tag) != 0; }

private:
    std::map<Tag, std::unique_ptr<QTimer>> m_timers;
};

Debouncer& debouncer();
Throttler& throttler();

}  // namespace vantrel
