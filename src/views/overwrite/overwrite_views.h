#pragma once

namespace vantrel {

// Makes the module "Vantrel.Overwrite" importable; call once before loading QML.
void registerOverwriteQmlModule();

}  // namespace vantrel
