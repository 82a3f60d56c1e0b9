/*
 * Hands the app's curves to QML in two forms: as control point lists, which Qt Quick's own
 * animations run by themselves, and as single values at a given t, for motion that QML computes
 * step by step. Both forms start from the same curve constants, so they stay in agreement.
 * Durations and page transition offsets are passed on from shared code in types QML can read. The
 * object keeps no state of its own.
 */
#include "widgets/items/curves_singleton.h"

#include <map>

#include "common/timings.h"
#include "widgets/geometry/curves.h"

namespace vantrel {

namespace {

// Copies the points into the QList<qreal> that the properties expose and `bezierCurve` takes.
QList<qreal> bezier(const QEasingCurve& curve) {
    const auto points = bezierCurveList(curve);
    return QList<qreal>(points.begin(), points.end());
}

}  // namespace

// The list is rebuilt on each read. The properties are CONSTANT, so bindings get no signal to read
// it again.
QList<qreal> Curves::ease() const { return bezier(easingCurve(curves::ease)); }
QList<qreal> Curves::easeIn() const { return bezier(easingCurve(curves::easeIn)); }
QList<qreal> Curves::easeOut() const { return bezier(easingCurve(curves::easeOut)); }
QList<qreal> Curves::easeInOut() const { return bezier(easingCurve(curves::easeInOut)); }
QList<qreal> Curves::easeOutBack() const { return bezier(easingCurve(curves::easeOutBack)); }
QList<qreal> Curves::easeInBack() const { return bezier(easingCurve(curves::easeInBack)); }
QList<qreal> Curves::legacy() const { return bezier(easingCurve(curves::legacy)); }
QList<qreal> Curves::legacyDecelerate() const { return bezier(easingCurve(curves::legacyDecelerate)); }
QList<qreal> Curves::standardDecelerate() const { return bezier(easingCurve(curves::standardDecelerate)); }
QList<qreal> Curves::fastEaseInToSlowEaseOut() const { return bezier(easingCurve(curves::fastEaseInToSlowEaseOut)); }

// These skip the name lookup of at(), which helps when a value is needed on each frame.
qreal Curves::legacyDecelerateAt(qreal t) const { return curves::legacyDecelerate.transform(t); }
qreal Curves::easeAt(qreal t) const { return curves::ease.transform(t); }
qreal Curves::easeOutAt(qreal t) const { return curves::easeOut.transform(t); }
qreal Curves::legacyAt(qreal t) const { return curves::legacy.transform(t); }

qreal Curves::at(const QString& name, qreal t) const {
    // Built on the first call and then shared. A curve can be reached by name only if it is a key
    // here; a property of the same name is not enough, as fastEaseInToSlowEaseOut shows.
    static const std::map<QString, Cubic> named{
        {QStringLiteral("ease"), curves::ease},
        {QStringLiteral("easeIn"), curves::easeIn},
        {QStringLiteral("easeOut"), curves::easeOut},
        {QStringLiteral("easeInOut"), curves::easeInOut},
        {QStringLiteral("easeOutBack"), curves::easeOutBack},
        {QStringLiteral("easeInBack"), curves::easeInBack},
        {QStringLiteral("easeInExpo"), curves::easeInExpo},
        {QStringLiteral("easeOutExpo"), curves::easeOutExpo},
        {QStringLiteral("legacy"), curves::legacy},
        {QStringLiteral("legacyDecelerate"), curves::legacyDecelerate},
        {QStringLiteral("legacyAccelerate"), curves::legacyAccelerate},
        {QStringLiteral("standardDecelerate"), curves::standardDecelerate},
    };
    const auto it = named.find(name);
    // "linear" works by not being a key: at("linear", 0.3) gives 0.3. Keys are case-sensitive, so
    // a misspelt name also runs linearly, without a warning.
    return it == named.end() ? t : it->second.transform(t);
}

int Curves::contentSwitchDuration() const { return int(timings().contentSwitch.count()); }
int Curves::scrollToEndDuration() const { return int(timings().scrollToEnd.count()); }

QVariantMap Curves::pageTransition(qreal animation, bool forward, qreal secondaryAnimation, bool secondaryForward) const {
    const auto offsets = pageTransitionOffsets(animation, forward, secondaryAnimation, secondaryForward);
    // QML reads these keys as property names, so renaming one breaks its readers without a compile
    // error.
    return {{QStringLiteral("primary"), offsets.primary},
            {QStringLiteral("secondary"), offsets.secondary},
            {QStringLiteral("shadow"), offsets.shadow}};
}

}  // namespace vantrel
