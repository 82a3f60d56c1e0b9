#pragma once

namespace vantrel {

// Makes the module "Vantrel.Logs" (the logs, connections and requests pages)
// importable; call once before loading QML.
void registerLogsQmlModule();

}  // namespace vantrel
