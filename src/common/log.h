#pragma once

#include <functional>

#include <QDateTime>
#include <QString>

#include "common/json.h"
#include "enum/enums.h"

namespace vantrel {

// One log line, made by the app or sent by the core.
struct Log {
    LogLevel logLevel = LogLevel::info;
    QString payload;
    QString dateTime;  // local "yyyy-MM-dd HH:mm:ss"

    static Log app(const QString& payload);

    // The core's own keys ("LogLevel", "Payload"); the read is stamped with the
    // local time of reading, whatever "dateTime" holds.
    static Log fromJson(const Json& j);
    Json toJson() const;

    // Also the line of a log export.
    QString toString() const;

    bool operator==(const Log&) const = default;
};

// "2025-01-31 08:05:09": the local date and time of now.
QString nowDateTimeText();

// The one logging function of the app. Lines go to the console at once and,
// once the global state has attached, to the in-app log list (lines logged
// on another thread reach the list through the application's event loop).
class CommonPrint {
public:
    void log(const QString& text, LogLevel level = LogLevel::info);

    // Installed by the global state when it attaches; cleared with nullptr.
    void setAttachedSink(std::function<void(const Log&)> sink) { m_sink = std::move(sink); }
    bool isAttached() const { return bool(m_sink); }

private:
    std::function<void(const Log&)> m_sink;
};

CommonPrint& commonPrint();

// Shorthand for commonPrint().log(...).
inline void appLog(const QString& text, LogLevel level = LogLevel::info) { commonPrint().log(text, level); }

}  // namespace vantrel
