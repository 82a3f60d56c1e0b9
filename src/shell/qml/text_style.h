#pragma once

#include <QColor>
#include <QFont>
#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace vantrel {

// Derived text styles for the views (`TextStyle.toLight(color)` …): a style
// here is a font and a colour, each derived on its own.
class TextStyle : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;

    // The font with its size changed by `delta` (points, or pixels when the font has a pixel size).
    Q_INVOKABLE static QFont adjustSize(QFont font, double delta);
    // The colour at alpha 204 (80 %); an invalid colour (no colour) stays as it is.
    Q_INVOKABLE static QColor toLight(const QColor& color);
    // The colour at alpha 153 (60 %).
    Q_INVOKABLE static QColor toLighter(const QColor& color);
    Q_INVOKABLE static QFont toBold(QFont font);
    Q_INVOKABLE static QFont toJetBrainsMono(QFont font);
};

}  // namespace vantrel
