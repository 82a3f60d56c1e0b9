#pragma once

#include <algorithm>

#include <QColor>
#include <QFont>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include "common/font_families.h"
#include "common/type_scale.h"
#include "models/theme_enums.h"
#include "state/observable.h"

class QJSEngine;
class QQmlEngine;

namespace vantrel {

// Loads the faces built into the app once; false when one is missing.
bool loadBundledFonts();

// Text scale → the factor lengths grow by: (scale − 1) × 0.5 + 1.
double layoutFactor(double textScale);
// The stored text scale when enabled, else the platform's; within 0.8..1.4.
double clampedTextScale(bool enabled, double stored, double platform);

// What the views draw with besides the colour roles (`Scheme`): the text
// scale in force, the type scale at that scale with fixed line heights,
// lengths that follow the text scale (`ap`, `mAp`), and the seed and variant
// the colour roles are generated from. Everything follows the theme setting.
class Theme : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(double textScale READ textScale NOTIFY textScaleChanged)
    Q_PROPERTY(double layoutScale READ layoutScale NOTIFY textScaleChanged)
    Q_PROPERTY(QColor seedColor READ seedColor NOTIFY schemeSourceChanged)
    Q_PROPERTY(QString schemeVariant READ schemeVariant NOTIFY schemeSourceChanged)
    Q_PROPERTY(QString bodyFamily READ bodyFamily CONSTANT)
    Q_PROPERTY(QString monoFamily READ monoFamily CONSTANT)
    Q_PROPERTY(QString emojiFamily READ emojiFamily CONSTANT)
    Q_PROPERTY(QString iconFamily READ iconFamily CONSTANT)
    Q_PROPERTY(QString cjkFamily READ cjkFamily CONSTANT)
#define VANTREL_TYPE_STYLES(X)                                                                              \
    X(displayLarge) X(displayMedium) X(displaySmall) X(headlineLarge) X(headlineMedium) X(headlineSmall)  \
    X(titleLarge) X(titleMedium) X(titleSmall) X(bodyLarge) X(bodyMedium) X(bodySmall) X(labelLarge)       \
    X(labelMedium) X(labelSmall)
#define VANTREL_TYPE_PROPERTY(name) Q_PROPERTY(QFont name READ name NOTIFY textScaleChanged)
    VANTREL_TYPE_STYLES(VANTREL_TYPE_PROPERTY)
#undef VANTREL_TYPE_PROPERTY

public:
    explicit Theme(QObject* parent = nullptr);
    static Theme* create(QQmlEngine*, QJSEngine*);

    double textScale() const { return m_textScale; }
    double layoutScale() const { return layoutFactor(m_textScale); }
    // A stand-in for the platform's scale, used while the setting is off.
    void setPlatformTextScale(double scale);
    QColor seedColor() const { return m_seed; }
    QString schemeVariant() const;
    QString bodyFamily() const { return QString::fromLatin1(kBodyFontFamily); }
    QString monoFamily() const { return QString::fromLatin1(kMonoFontFamily); }
    QString emojiFamily() const { return QString::fromLatin1(kEmojiFontFamily); }
    QString iconFamily() const { return QString::fromLatin1(kIconFontFamily); }
    QString cjkFamily() const { return QString::fromLatin1(kCjkFontFamily); }

    // The style's face at the text scale in force.
    Q_INVOKABLE QFont font(const QString& style) const;
    // The style's fixed line height at the text scale in force: what one
    // line laid out with it takes, and what Measure gives for the style.
    Q_INVOKABLE double lineHeight(const QString& style) const;
    // The text as styled text with its emoji as images as high as `font`'s
    // ascent; markup in it shows as written.
    Q_INVOKABLE QString emojiStyledText(const QString& text, const QFont& font) const;
    Q_INVOKABLE bool hasEmoji(const QString& text) const;
    // The text's leading emoji as `emojiStyledText` shows it for `font`, for
    // a view that draws it as an image of its own: { source, width, height,
    // rest } with the text after it, or an empty map when the text starts with
    // no emoji or runs right to left (the emoji would stand on the right).
    // Images share one texture, where every text's inline image has its own.
    Q_INVOKABLE QVariantMap leadingEmoji(const QString& text, const QFont& font) const;
    Q_INVOKABLE double ap(double value) const { return value * layoutScale(); }
    Q_INVOKABLE double mAp(double value) const { return value * std::min(layoutScale(), 1.0); }

#define VANTREL_TYPE_GETTER(name) \
    QFont name() const { return font(QStringLiteral(#name)); }
    VANTREL_TYPE_STYLES(VANTREL_TYPE_GETTER)
#undef VANTREL_TYPE_GETTER

signals:
    void textScaleChanged();
    void schemeSourceChanged();

private:
    void refresh();
    // The images of emoji come from the engine that shows them.
    void addEmojiProvider() const;

    double m_platformTextScale = 1.0;
    double m_textScale = 1.0;
    QColor m_seed;
    DynamicSchemeVariant m_variant = DynamicSchemeVariant::content;
    Subscription m_settings;
};

}  // namespace vantrel
