/*
 * Reads the state file that names the helper's process and port, and checks through /proc whether
 * that process is still the helper. remove() relies on the same check before it kills the process
 * and deletes the file.
 */
#include "platform/helper_service_standin.h"

#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QThread>

#ifndef Q_OS_WIN
#include <signal.h>
#endif

#include "common/app_path.h"

namespace vantrel {

namespace {

// Only a process whose executable is the helper counts: a pid may have been reused.
bool isHelperProcess(qint64 pid, const QString& helperPath) {
    // For kill(), zero and negative numbers address groups of processes, so such a record must
    // never count as alive.
    if (pid <= 0) return false;
    // The link gives a resolved path, hence the canonical form of helperPath. A vanished process
    // gives an empty one, which must not match a missing helper's empty path.
    const QString exe = QFileInfo(QStringLiteral("/proc/%1/exe").arg(pid)).symLinkTarget();
    return !exe.isEmpty() && exe == QFileInfo(helperPath).canonicalFilePath();
}

}  // namespace

QString HelperServiceStandIn::defaultStateFilePath() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/VantrelHelperService/service.state");
}

QString HelperServiceStandIn::defaultHelperPath() { return appPath().helperPath(); }

std::optional<HelperServiceStandIn::Record> HelperServiceStandIn::read() const {
    QFile file(stateFilePath);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    const QStringList words = QString::fromUtf8(file.readAll()).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    Record record;
    if (words.size() >= 3 && words[0] == u"RUNNING") {
        record.pid = words[1].toLongLong();
        // Splitting at spaces leaves a final line break on the port, as in "47890\n"; an
        // unreadable number becomes 0.
        record.port = quint16(words[2].trimmed().toUInt());
        record.alive = isHelperProcess(record.pid, helperPath);
    }
    return record;
}

void HelperServiceStandIn::remove() const {
    const auto record = read();
#ifndef Q_OS_WIN
    if (record && record->alive) {
        ::kill(pid_t(record->pid), SIGKILL);
        // Waits up to about one second (100 × 10 ms) for the killed process to disappear.
        for (int i = 0; i < 100 && isHelperProcess(record->pid, helperPath); ++i) QThread::msleep(10);
    }
#endif
    QFile::remove(stateFilePath);
}

}  // namespace vantrel
