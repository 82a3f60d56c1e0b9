#pragma once

#include <QColor>
#include <QObject>
#include <QtQml/qqmlregistration.h>

#include "state/observable.h"

namespace vantrel {

// The primary, secondary and tertiary colours of the scheme one seed colour
// gives, at the app's brightness and scheme variant; an invalid seed means
// the default scheme. Follows the variant, and fills in once a scheme made
// in the background has come.
class SchemeSwatch : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QColor seed READ seed WRITE setSeed NOTIFY seedChanged)
    Q_PROPERTY(bool dark READ dark WRITE setDark NOTIFY darkChanged)
    Q_PROPERTY(QColor primary READ primary NOTIFY colorsChanged)
    Q_PROPERTY(QColor secondary READ secondary NOTIFY colorsChanged)
    Q_PROPERTY(QColor tertiary READ tertiary NOTIFY colorsChanged)
    Q_PROPERTY(QColor onPrimary READ onPrimary NOTIFY colorsChanged)

public:
    explicit SchemeSwatch(QObject* parent = nullptr);

    QColor seed() const { return m_seed; }
    void setSeed(const QColor& seed);
    bool dark() const { return m_dark; }
    void setDark(bool dark);
    QColor primary() const { return m_primary; }
    QColor secondary() const { return m_secondary; }
    QColor tertiary() const { return m_tertiary; }
    QColor onPrimary() const { return m_onPrimary; }

signals:
    void seedChanged();
    void darkChanged();
    void colorsChanged();

private:
    void refresh();

    QColor m_seed;
    bool m_dark = false;
    QColor m_primary, m_secondary, m_tertiary, m_onPrimary;
    Subscription m_arrived;
    Subscription m_theme;
};

}  // namespace vantrel
