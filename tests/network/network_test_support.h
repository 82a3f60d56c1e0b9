#pragma once

#include <QList>
#include <QString>

#include "common/log.h"
#include "common/timings.h"
#include "models/patch_clash_config.h"
#include "state/cell.h"

namespace vantrel::test {

// Timings of the test, put back afterwards.
class TimingsGuard {
public:
    TimingsGuard() : m_saved(timings()) {}
    ~TimingsGuard() { timings() = m_saved; }

private:
    Timings m_saved;
};

// Every log line while it lives.
class LogCapture {
public:
    LogCapture() {
        commonPrint().setAttachedSink([this](const Log& line) { lines.append(line); });
    }
    ~LogCapture() { commonPrint().setAttachedSink(nullptr); }
    int count(const QString& text, std::optional<LogLevel> level = std::nullopt) const {
        int n = 0;
        for (const Log& line : lines)
            if (line.payload.contains(text) && (!level || line.logLevel == *level)) ++n;
        return n;
    }
    QList<Log> lines;
};

// The state the proxy choice reads, as plain cells.
struct ProxyChoiceState {
    Cell<bool> isStart{false};
    Cell<bool> suspend{false};
    Cell<PatchClashConfig> patch{PatchClashConfig{}};

    void runOn(quint16 mixedPort) {
        patch.update([mixedPort](PatchClashConfig p) {
            p.mixedPort = mixedPort;
            return p;
        });
        isStart.set(true);
    }
};

}  // namespace vantrel::test
