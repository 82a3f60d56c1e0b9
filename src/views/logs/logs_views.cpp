#include "views/logs/logs_views.h"

#include "views/logs/logs_timings.h"

#include <QtGlobal>

void qml_register_types_Vantrel_Logs();

namespace vantrel {

LogsViewTimings& logsViewTimings() {
    static LogsViewTimings instance;
    return instance;
}

void registerLogsQmlModule() {
    static const bool registered = (qml_register_types_Vantrel_Logs(), true);
    Q_UNUSED(registered);
}

}  // namespace vantrel
