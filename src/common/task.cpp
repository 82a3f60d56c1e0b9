#include "common/task.h"

namespace vantrel {

void logUnhandledTaskError(const QString& title, const QString& error) {
    const QString prefix = title.isEmpty() ? QStringLiteral("unhandled task error") : title;
    appLog(prefix + QStringLiteral(" ===> ") + error, LogLevel::warning);
}

}  // namespace vantrel
