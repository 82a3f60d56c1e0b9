#include "app/main_window.h"

#include <QCoreApplication>
#include <QQuickStyle>
#include <QUrl>

namespace vantrel {

void setApplicationIdentity() {
    QCoreApplication::setOrganizationName(QString());
    QCoreApplication::setApplicationName(QStringLiteral("Vantrel"));
    QCoreApplication::setApplicationVersion(QStringLiteral(VANTREL_VERSION));
}

void setApplicationStyle() { QQuickStyle::setStyle(QStringLiteral("Material")); }

bool loadMainWindow(QQmlApplicationEngine& engine) {
    engine.load(QUrl(QStringLiteral("qrc:/Vantrel/Main.qml")));
    return !engine.rootObjects().isEmpty();
}

}  // namespace vantrel
