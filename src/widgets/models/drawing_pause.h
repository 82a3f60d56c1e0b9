#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

namespace vantrel {

// The drawing pause as the views see it (`Render.paused`): every endless
// animation runs only while drawing is not paused, so a window hidden in the
// tray costs no frame work.
class DrawingPause : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(Render)
    QML_SINGLETON
    Q_PROPERTY(bool paused READ paused NOTIFY pausedChanged)

public:
    explicit DrawingPause(QObject* parent = nullptr);
    static DrawingPause* create(QQmlEngine*, QJSEngine*);

    bool paused() const;

signals:
    void pausedChanged();
};

}  // namespace vantrel
