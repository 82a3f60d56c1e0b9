#pragma once

namespace vantrel {

// Makes the module "Vantrel.Profiles" importable; call once before loading QML.
void registerProfilesQmlModule();

}  // namespace vantrel
