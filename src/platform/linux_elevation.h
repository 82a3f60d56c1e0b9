#pragma once

#include <QList>

#include "platform/elevation.h"
#include "platform/helper_service_standin.h"

namespace vantrel {

// The stand-in where Windows services do not exist: it knows only the
// command that installs the helper service (see helperInstallParameters) and
// carries it out by starting the stand-in helper directly, without a shell.
// Anything else is refused.
class LinuxElevation : public Elevation {
public:
    struct Call {
        QString verb;
        QString file;
        QString parameters;
        bool operator==(const Call&) const = default;
    };

    explicit LinuxElevation(HelperServiceStandIn helper = {});
    qint64 shellExecute(const QString& verb, const QString& file, const QString& parameters) override;
    // Every start asked for, refused or not (tests read what was asked).
    const QList<Call>& calls() const { return m_calls; }

private:
    HelperServiceStandIn m_helper;
    QList<Call> m_calls;
};

}  // namespace vantrel
