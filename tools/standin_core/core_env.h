#pragma once

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <nlohmann/json.hpp>

// Switches the stand-in reads from its environment once at start (see README.md).

namespace standin {

using Json = nlohmann::ordered_json;

struct ScriptedEvent {
    int afterMs = 0;
    QString type;
    Json data;
};

struct CoreEnv {
    int connectDelayMs = 0;
    int connectTimeoutMs = 8000;
    int exitBeforeConnect = -1;  // exit code, -1 = connect normally
    int crashAfterMs = -1;       // after connecting; -1 = never
    QSet<QString> noReply;
    QHash<QString, int> replyDelayMs;
    QSet<QString> wrongType;
    QString validateError;
    QString setupError;
    bool inflateProxies = false;
    QList<ScriptedEvent> events;
    QString journalPath;
    QStringList checkUrls;
    QSet<QString> deadProxies;
    // Diagnostic lines for stderr, which the app logs: `stderrLines` once
    // after connecting; then `stderrRate` numbered lines a second for
    // `stderrSeconds` seconds.
    QStringList stderrLines;
    int stderrRate = 0;
    int stderrSeconds = 0;

    static CoreEnv fromEnvironment();
};

}  // namespace standin
