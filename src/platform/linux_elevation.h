#pragma once

#include "platform/elevation.h"
#include "platform/helper_service_standin.h"

namespace vantrel {

// The stand-in where Windows services do not exist: it knows only the
// command that installs the helper service (see helperInstallParameters) and
// carries it out by starting the stand-in helper directly, without a shell.
// Anything else is refused.
class LinuxElevation : public Elevation {
public:
    explicit LinuxElevation(HelperServiceStandIn helper = {});
    qint64 shellExecute(const QString& verb, const QString& file, const QString& parameters) override;

private:
    HelperServiceStandIn m_helper;
};

}  // namespace vantrel
