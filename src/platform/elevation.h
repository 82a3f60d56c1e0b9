#pragma once

#include <memory>

#include <QString>

#include "platform/helper_service_standin.h"

namespace vantrel {

// Starts a program with administrator rights after the user agreed (the
// shell's "runas" verb). Gives the shell's result code: above 32 when the
// start was accepted, 32 or less when it was refused or failed. It does not
// wait for the program to end.
class Elevation {
public:
    virtual ~Elevation() = default;
    virtual qint64 shellExecute(const QString& verb, const QString& file, const QString& parameters) = 0;
};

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

std::unique_ptr<Elevation> createElevation();

}  // namespace vantrel
