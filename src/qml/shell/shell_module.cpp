#include "qml/shell/shell_module.h"

#include <QtGlobal>

void qml_register_types_Vantrel_Shell();

namespace vantrel {

void registerShellQmlModule() {
    // Static libraries: nothing else would pull the registrations in.
    static const bool registered = (qml_register_types_Vantrel_Shell(), true);
    Q_UNUSED(registered);
}

}  // namespace vantrel
