/*
 * The function-local static runs the type registration on the first call only; later calls do
 * nothing.
 */
#include "views/profiles/profiles_views.h"

#include <QtGlobal>

void qml_register_types_Vantrel_Profiles();

namespace vantrel {

void registerProfilesQmlModule() {
    static const bool registered = (qml_register_types_Vantrel_Profiles(), true);
    Q_UNUSED(registered);
}

}  // namespace vantrel
