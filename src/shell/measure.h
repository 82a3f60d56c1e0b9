#pragma once

#include <map>

#include <QFont>
#include <QObject>
#include <QSizeF>
#include <QString>

#include "models/appearance.h"

namespace vantrel {

// The text scale in force: the stored one when enabled, else the platform's
// scale at start-up; always within 0.8..1.4.
double effectiveTextScale(const TextScale& textScale, double platformScale);

// The text scale of the app's theme: `effectiveTextScale` over the
// platform's scale at start-up.
double appTextScale(const TextScale& textScale);
// A pixel size at a text scale, whole as fonts take it (the views' fonts and
// Measure's round alike).
int scaledPixelSize(int pixelSize, double textScale);

// The app's text styles (name → font at scale 1, pixel sizes), as the views use them.
std::map<QString, QFont> defaultTextStyles();

// Measures text with the app's text scale, so rows and cards can size
// themselves before layout. One line's height per style is measured once per
// instance; a theme change makes a new instance.
class Measure : public QObject {
    Q_OBJECT
    Q_PROPERTY(double textScale READ textScale CONSTANT)
    Q_PROPERTY(double bodyMediumHeight READ bodyMediumHeight CONSTANT)
    Q_PROPERTY(double titleMediumHeight READ titleMediumHeight CONSTANT)
    Q_PROPERTY(double bodyLargeHeight READ bodyLargeHeight CONSTANT)
    Q_PROPERTY(double labelSmallHeight READ labelSmallHeight CONSTANT)
    Q_PROPERTY(double bodySmallHeight READ bodySmallHeight CONSTANT)
    Q_PROPERTY(double titleSmallHeight READ titleSmallHeight CONSTANT)
public:
    explicit Measure(double textScale, std::map<QString, QFont> styles = defaultTextStyles(), QObject* parent = nullptr);

    double textScale() const { return m_textScale; }
    // The size of `text` in `style`, wrapped at `maxWidth` when given (> 0).
    Q_INVOKABLE QSizeF computeTextSize(const QString& text, const QString& style, double maxWidth = -1) const;
    // Whether `text` needs more than `maxLines` lines at `maxWidth`.
    Q_INVOKABLE bool computeTextIsOverflow(const QString& text, const QString& style, double maxWidth, int maxLines) const;
    // The font of `style` at this text scale, as it is drawn and measured.
    Q_INVOKABLE QFont font(const QString& style) const;

    double bodyMediumHeight() const { return lineHeight(QStringLiteral("bodyMedium")); }
    double titleMediumHeight() const { return lineHeight(QStringLiteral("titleMedium")); }
    double bodyLargeHeight() const { return lineHeight(QStringLiteral("bodyLarge")); }
    double labelSmallHeight() const { return lineHeight(QStringLiteral("labelSmall")); }
    double bodySmallHeight() const { return lineHeight(QStringLiteral("bodySmall")); }
    double titleSmallHeight() const { return lineHeight(QStringLiteral("titleSmall")); }

    // How many lines were measured (for the cache's tests).
    int measurements() const { return m_measurements; }

private:
    double lineHeight(const QString& style) const;
    // Whether the style is the views' own, laid out with a fixed line height.
    bool hasTypeStyle(const QString& style) const;

    double m_textScale;
    std::map<QString, QFont> m_styles;
    mutable std::map<QString, double> m_cache;
    mutable int m_measurements = 0;
};

}  // namespace vantrel
