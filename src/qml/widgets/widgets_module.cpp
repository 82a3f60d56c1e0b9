#include "qml/widgets/widgets_module.h"

#include <QFontDatabase>
#include <QtGlobal>

void qml_register_types_Vantrel_Widgets();

namespace vantrel {

void registerWidgetsQmlModule() {
    // Static libraries: nothing else would pull the registrations in.
    static const bool registered = (qml_register_types_Vantrel_Widgets(), true);
    Q_UNUSED(registered);
    // The icon font, when the build has it; QFontDatabase needs the application.
    static const int font = QFontDatabase::addApplicationFont(QStringLiteral(":/Vantrel/fonts/MaterialIcons-Regular.ttf"));
    Q_UNUSED(font);
}

}  // namespace vantrel
