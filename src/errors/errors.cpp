/*
 * Gets the text of a stored exception by rethrowing it and catching it by type.
 */
#include "errors/errors.h"

namespace vantrel {

QString errorText(std::exception_ptr e) {
    // Rethrowing a null pointer is undefined, so this check comes first.
    if (!e) return {};
    try {
        std::rethrow_exception(e);
    } catch (const std::exception& ex) {
        return errorText(ex);
    } catch (...) {
        return QStringLiteral("unknown error");
    }
}

}  // namespace vantrel
