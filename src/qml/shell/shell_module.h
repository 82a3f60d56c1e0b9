#pragma once

namespace vantrel {

// Makes the module "Vantrel.Shell" importable (its qmldir is found under
// "qrc:/"); call once before loading QML.
void registerShellQmlModule();

}  // namespace vantrel
