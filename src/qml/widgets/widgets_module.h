#pragma once

namespace vantrel {

// Makes the modules "Vantrel.Widgets" and "Vantrel.Widgets.Items" importable
// (their qmldir files are found under "qrc:/"); call once before loading QML.
void registerWidgetsQmlModule();

}  // namespace vantrel
