/*
 * Builds log entries and sends each logged line to stderr and, when a sink is installed, to that
 * sink. The sink is called directly on the application's thread; a line from another thread is
 * posted to the application's event loop first.
 */
#include "common/log.h"

#include <cstdio>

#include <QCoreApplication>
#include <QThread>

#include "common/text_form.h"

namespace vantrel {

QString nowDateTimeText() {
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

Log Log::app(const QString& payload) { return Log{LogLevel::info, payload, nowDateTimeText()}; }

Log Log::fromJson(const Json& j) {
    requireJsonObject(j);
    return Log{
        jsonField<LogLevel>(j, "LogLevel", LogLevel::info),
        jsonField<QString>(j, "Payload", QString()),
        nowDateTimeText(),
    };
}

// Writes the time as well, though fromJson does not read it back: a round trip gets a fresh stamp.
Json Log::toJson() const {
    Json j = Json::object();
    j["LogLevel"] = toJsonValue(logLevel);
    j["Payload"] = toJsonValue(payload);
    j["dateTime"] = toJsonValue(dateTime);
    return j;
}

QString Log::toString() const {
    return RecordText(QStringLiteral("Log")).field("logLevel", logLevel).field("payload", payload).field("dateTime", dateTime).str();
}

void CommonPrint::log(const QString& text, LogLevel level) {
    const QString line = QStringLiteral("[APP] ") + text;
    const QByteArray bytes = line.toUtf8();
    std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), stderr);
    std::fputc('\n', stderr);
    // Flushed per line, so the text is out even if the process dies right after.
    std::fflush(stderr);
    // The sink feeds the app state, which lives on the application's thread:
    // a line logged by a worker travels there.
    auto* app = QCoreApplication::instance();
    if (app && QThread::currentThread() != app->thread()) {
        // Built before posting, so the entry carries the time of logging, not of delivery.
        Log entry = Log::app(line);
        entry.logLevel = level;
        // The sink is tested when the call runs, so one cleared in the meantime is skipped.
        QMetaObject::invokeMethod(app, [this, entry] {
            if (m_sink) m_sink(entry);
        });
        return;
    }
    if (!m_sink) return;
    Log entry = Log::app(line);
    entry.logLevel = level;
    m_sink(entry);
}

// Built on first use and alive until the process exits, which keeps the pointer held by posted
// calls valid.
CommonPrint& commonPrint() {
    static CommonPrint instance;
    return instance;
}

}  // namespace vantrel
