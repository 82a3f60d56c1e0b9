/*
 * Registers the module's QML types through a function-local static, so repeated calls run the
 * registration once.
 */
#include "views/logs/logs_views.h"

#include <QtGlobal>

void qml_register_types_Vantrel_Logs();

namespace vantrel {

void registerLogsQmlModule() {
    static const bool registered = (qml_register_types_Vantrel_Logs(), true);
    Q_UNUSED(registered);
}

}  // namespace vantrel
