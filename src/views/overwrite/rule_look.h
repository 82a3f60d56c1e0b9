#pragma once

#include <optional>

#include <QColor>
#include <QFont>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

namespace vantrel {

// Colours and measures the rule rows share.
class RuleLook : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;
    static RuleLook* create(QQmlEngine*, QJSEngine*) { return new RuleLook; }
    // The target's colour for a row's tone.
    Q_INVOKABLE QColor toneColor(const QString& tone, const QColor& primary, const QColor& tertiary, const QColor& error) const;
    // The same style in the monospace family the rule rows use.
    Q_INVOKABLE QFont mono(QFont font) const;
    // One height for every rule row, fixed at its first use.
    Q_INVOKABLE double ruleItemHeight(double bodyLargeHeight, double bodyMediumHeight);

private:
    std::optional<double> m_height;
};

}  // namespace vantrel
