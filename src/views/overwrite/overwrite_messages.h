#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

namespace vantrel {

// The app's message dialog for the editors' info buttons.
class OverwriteMessages : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;
    static OverwriteMessages* create(QQmlEngine*, QJSEngine*) { return new OverwriteMessages; }
    // With the dialog's default title and buttons.
    Q_INVOKABLE void show(const QString& text) const;
    // Titled "tip", with only the confirm button.
    Q_INVOKABLE void showTip(const QString& text) const;
};

}  // namespace vantrel
