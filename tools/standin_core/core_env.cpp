/*
 * Turns environment variables into one CoreEnv value. Small helpers trim and split the plain
 * settings, while delays, the stderr rate and scripted events are parsed in place. Bad input does
 * not stop the start: a setting falls back to its default or an entry is skipped, in some cases
 * with a warning.
 */
#include "core_env.h"
#include "text_helpers.h"

#include <algorithm>

#include <QTextStream>

namespace standin {
namespace {

QString env(const char* name) { return qEnvironmentVariable(name).trimmed(); }

// Unset, empty and non-numeric values all give the fallback, so a typo looks the same as leaving
// the variable out.
int envInt(const char* name, int fallback) {
    bool ok = false;
    const int value = env(name).toInt(&ok);
    return ok ? value : fallback;
}

QStringList envList(const char* name) {
    QStringList items;
    for (const QString& item : env(name).split(QLatin1Char(','), Qt::SkipEmptyParts)) items.append(item.trimmed());
    return items;
}

QSet<QString> envSet(const char* name) {
    const QStringList items = envList(name);
    return QSet<QString>(items.begin(), items.end());
}


}  // namespace

CoreEnv CoreEnv::fromEnvironment() {
    CoreEnv e;
    e.connectDelayMs = envInt("VANTREL_CORE_CONNECT_DELAY_MS", 0);
    e.connectTimeoutMs = envInt("VANTREL_CORE_CONNECT_TIMEOUT_MS", 8000);
    e.exitBeforeConnect = envInt("VANTREL_CORE_EXIT_BEFORE_CONNECT", -1);
    e.crashAfterMs = envInt("VANTREL_CORE_CRASH_AFTER_MS", -1);
    e.noReply = envSet("VANTREL_CORE_NO_REPLY");
    e.wrongType = envSet("VANTREL_CORE_WRONG_TYPE");
    for (const QString& item : envList("VANTREL_CORE_DELAY_REPLY")) {
        const auto parts = item.split(QLatin1Char(':'));
        bool ok = false;
        // "getProxies:250" stores 250 under "getProxies". No colon, a second colon or a non-number
        // leaves ok false, and the entry is reported. A repeated method keeps the last delay.
        const int ms = parts.size() == 2 ? parts[1].toInt(&ok) : 0;
        if (ok) e.replyDelayMs.insert(parts[0].trimmed(), ms);
        else warn(QStringLiteral("VANTREL_CORE_DELAY_REPLY: ignored \"%1\" (want method:ms)").arg(item));
    }
    // Read without trimming, unlike the values that go through env().
    e.validateError = qEnvironmentVariable("VANTREL_CORE_VALIDATE_ERROR");
    e.setupError = qEnvironmentVariable("VANTREL_CORE_SETUP_ERROR");
    e.inflateProxies = envInt("VANTREL_CORE_INFLATE_PROXIES", 0) != 0;
    e.journalPath = qEnvironmentVariable("VANTREL_CORE_JOURNAL");
    e.checkUrls = envList("VANTREL_CORE_CHECK_URLS");
    e.deadProxies = envSet("VANTREL_CORE_DEAD_PROXIES");
    e.stderrLines = qEnvironmentVariable("VANTREL_CORE_STDERR_LINES").split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    const QStringList rate = qEnvironmentVariable("VANTREL_CORE_STDERR_RATE").split(QLatin1Char(':'));
    // "50:3" means 50 lines a second for 3 seconds. An unset variable splits into one empty part,
    // so both fields stay 0; negative or non-numeric parts also become 0.
    if (rate.size() == 2) {
        e.stderrRate = std::max(0, rate[0].toInt());
        e.stderrSeconds = std::max(0, rate[1].toInt());
    }

    const QByteArray events = qgetenv("VANTREL_CORE_EVENTS");
    if (!events.trimmed().isEmpty()) {
        // With exceptions off, malformed JSON yields a discarded value, which is not an array and
        // so ends in the warning below.
        const Json list = Json::parse(events.toStdString(), nullptr, false);
        if (!list.is_array()) {
            warn(QStringLiteral("VANTREL_CORE_EVENTS is not a JSON list; ignored"));
        } else {
            for (const Json& item : list) {
                if (!item.is_object() || !item.contains("type") || !item["type"].is_string()) {
                    warn(QStringLiteral("VANTREL_CORE_EVENTS: an entry without \"type\" was ignored"));
                    continue;
                }
                ScriptedEvent ev;
                // A missing or non-integer delay counts as 0, so the event is kept.
                ev.afterMs = item.contains("after-ms") && item["after-ms"].is_number_integer() ? item["after-ms"].get<int>() : 0;
                ev.type = QString::fromStdString(item["type"].get<std::string>());
                // Without "data" the event carries JSON null.
                ev.data = item.value("data", Json());
                e.events.append(ev);
            }
        }
    }
    return e;
}

}  // namespace standin
