/*
 * Forwards to the function Qt generates to register the module's types.
 */
#include "views/overwrite/overwrite_views.h"

void qml_register_types_Vantrel_Overwrite();

namespace vantrel {

void registerOverwriteQmlModule() { qml_register_types_Vantrel_Overwrite(); }

}  // namespace vantrel
