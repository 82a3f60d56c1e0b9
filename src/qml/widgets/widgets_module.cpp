#include "qml/widgets/widgets_module.h"

#include <QtGlobal>

void qml_register_types_Vantrel_Widgets();

namespace vantrel {

void registerWidgetsQmlModule() {
    // Static libraries: nothing else would pull the registrations in.
    static const bool registered = (qml_register_types_Vantrel_Widgets(), true);
    Q_UNUSED(registered);

}

}  // namespace vantrel
