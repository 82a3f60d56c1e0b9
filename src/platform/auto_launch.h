#pragma once

#include <QString>

#include "platform/user_registry.h"

namespace vantrel {

// The per-user start-at-login entry: a Run value holding the quoted
// executable, and the StartupApproved record Windows keeps beside it (first
// byte odd = the user switched the entry off in the system's start-up list).
// Registry errors reach the caller.
class AutoLaunch {
public:
    AutoLaunch(QString appName, QString command, UserRegistry& registry = userRegistry());

    static QString runKey() { return QStringLiteral("Software\\Microsoft\\Windows\\CurrentVersion\\Run"); }
    static QString approvedKey() {
        return QStringLiteral("Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\StartupApproved\\Run");
    }

    // The entry points at this executable and is not switched off.
    bool isEnable() const;
    bool enable();
    bool disable();
    // Writes only when the entry differs from `enabled`.
    void updateStatus(bool enabled);

    const QString& command() const { return m_command; }

private:
    QString m_appName;
    QString m_command;
    UserRegistry& m_registry;
};

// The app's entry: named after the display name, starting this executable.
AutoLaunch& autoLaunch();

}  // namespace vantrel
