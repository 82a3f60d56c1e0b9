#pragma once

namespace vantrel {

// Makes the module "Vantrel.Widgets" importable (its qmldir is found under
// "qrc:/"); call once before loading QML.
void registerWidgetsQmlModule();

}  // namespace vantrel
