#pragma once

#include <QColor>
#include <QObject>
#include <QtQml/qqmlregistration.h>

#include "models/color_scheme.h"
#include "state/observable.h"

class QJSEngine;
class QQmlEngine;

namespace vantrel {

// The colour roles of the app's current scheme for the views. `dark` picks
// the scheme; it starts from the theme setting (the system's brightness for
// "system") and the theme manager may set it. The dark scheme turns pure
// black when the theme setting asks for it.
class SchemeColors : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(Scheme)
    QML_SINGLETON
    Q_PROPERTY(bool dark READ dark WRITE setDark NOTIFY schemeChanged)
#define VANTREL_SCHEME_PROPERTY(name) Q_PROPERTY(QColor name READ name NOTIFY schemeChanged)
    COLOR_SCHEME_ROLES(VANTREL_SCHEME_PROPERTY)
#undef VANTREL_SCHEME_PROPERTY

public:
    explicit SchemeColors(QObject* parent = nullptr);
    static SchemeColors* create(QQmlEngine*, QJSEngine*);

    bool dark() const { return m_dark; }
    void setDark(bool dark);
#define VANTREL_SCHEME_GETTER(name) \
    QColor name() const { return QColor::fromRgba(m_scheme.name); }
    COLOR_SCHEME_ROLES(VANTREL_SCHEME_GETTER)
#undef VANTREL_SCHEME_GETTER
    const ColorScheme& colorScheme() const { return m_scheme; }
    // `c` moved by `amount` (0 to 1) towards white in the dark scheme and
    // towards black in the light one.
    Q_INVOKABLE QColor blendDarken(const QColor& c, double amount) const;

signals:
    void schemeChanged();

private:
    void refresh();

    bool m_dark = false;
    ColorScheme m_scheme;
    Subscription m_scheme0;
    Subscription m_scheme1;
    Subscription m_pureBlack;
};

}  // namespace vantrel
