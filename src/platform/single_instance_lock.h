#pragma once

#include <memory>

#include <QString>

namespace vantrel {

// Only one process of the app runs per user: it holds an exclusive lock on
// "Vantrel.lock" in the home directory for its whole life. The lock belongs to
// the open file, so it dies with the process and a file left behind by a
// killed run never blocks the next start.
class SingleInstanceLock {
public:
    explicit SingleInstanceLock(QString lockFilePath = QString());

    // True when this process now holds the lock (also when it already did);
    // false when another process holds it or anything fails. Never raises.
    bool acquire();
    bool isHeld() const { return bool(m_held); }

private:
    // The platform's part: the file at `path`, opened and locked exclusively,
    // or null when another process holds it. May raise.
    static std::shared_ptr<void> lockFile(const QString& path);

    QString m_path;
    // The platform's open, locked file, kept open: closing it would release the lock.
    std::shared_ptr<void> m_held;
};

SingleInstanceLock& singleInstanceLock();

}  // namespace vantrel
