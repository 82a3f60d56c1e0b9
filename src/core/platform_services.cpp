/*
 * Creates one PlatformServices on the first call of an accessor and hands out references into it,
 * which stay valid because it is never deleted.
 */
#include "core/platform_services.h"

#include <memory>

#include "common/app_path.h"
#include "core/core_service.h"
#include "core/helper_client.h"

namespace vantrel {

namespace {

// Member order matters: helper reads settings, windows refers to commands and elevation, and
// system takes windows, so each must come after what it uses.
struct PlatformServices {
    CoreLinkSettings settings;
    HelperClient helper{settings.helperPort, settings.expectedCoreDigest};
    std::unique_ptr<CommandRunner> commands = createCommandRunner();
    std::unique_ptr<Elevation> elevation = createElevation();
    Windows windows{*commands, *elevation, [this] { return helper.pingHelper(); }, appPath().helperPath()};
    System system{windows, *commands};
};

PlatformServices& services() {
    // Lives for the process, like the core link that asks it.
    static PlatformServices* instance = new PlatformServices;
    return *instance;
}

}  // namespace

Windows& windowsOps() { return services().windows; }

CommandRunner& platformCommands() { return *services().commands; }

System& systemOps() { return services().system; }

}  // namespace vantrel
