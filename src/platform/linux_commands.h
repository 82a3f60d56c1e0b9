#pragma once

#include "platform/command_runner.h"
#include "platform/helper_service_standin.h"
#include "platform/internet_settings.h"

namespace vantrel {

// The Windows commands the app reads ("sc query", "reg query" of the Internet
// Settings, "route print", "tasklist", "netstat -ano"), answered from this
// machine's state in the text Windows prints, so the Windows logic that reads
// them runs unchanged. Any other program runs as a child process.
class LinuxCommandRunner : public CommandRunner {
public:
    explicit LinuxCommandRunner(HelperServiceStandIn helper = {}, InternetSettingsStore internetSettings = InternetSettingsStore());

    QCoro::Task<CommandOutput> run(QString program, QStringList arguments, std::optional<Millis> limit) override;

private:
    CommandOutput sc(const QStringList& arguments) const;
    CommandOutput reg(const QStringList& arguments) const;

    HelperServiceStandIn m_helper;
    InternetSettingsStore m_internetSettings;
    ProcessCommandRunner m_processes;
};

}  // namespace vantrel
