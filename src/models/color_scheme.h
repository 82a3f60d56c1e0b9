#pragma once

#include <optional>

#include <QRgb>
#include <QString>

#include "models/theme_enums.h"
#include "models/view_values.h"

namespace vantrel {

// The colour roles of a Material 3 colour scheme, as 32-bit ARGB.
#define COLOR_SCHEME_ROLES(X)                                                                                 \
    X(primary) X(onPrimary) X(primaryContainer) X(onPrimaryContainer) X(inversePrimary) X(secondary)          \
    X(onSecondary) X(secondaryContainer) X(onSecondaryContainer) X(tertiary) X(onTertiary) X(tertiaryContainer) \
    X(onTertiaryContainer) X(error) X(onError) X(errorContainer) X(onErrorContainer) X(surface) X(onSurface)   \
    X(surfaceVariant) X(onSurfaceVariant) X(surfaceDim) X(surfaceBright) X(surfaceContainerLowest)            \
    X(surfaceContainerLow) X(surfaceContainer) X(surfaceContainerHigh) X(surfaceContainerHighest) X(outline)  \
    X(outlineVariant) X(shadow) X(scrim) X(inverseSurface) X(onInverseSurface) X(surfaceTint)

struct ColorScheme {
    Brightness brightness = Brightness::light;
#define VANTREL_SCHEME_FIELD(name) QRgb name = 0xff000000;
    COLOR_SCHEME_ROLES(VANTREL_SCHEME_FIELD)
#undef VANTREL_SCHEME_FIELD

    static constexpr const char* kTypeName = "ColorScheme";
    // The scheme generated from one seed colour with a dynamic-scheme variant.
    static ColorScheme fromSeed(QRgb seed, Brightness brightness, DynamicSchemeVariant variant);
    // With `pureBlack`, a copy whose surface is black and whose surface
    // container is darkened (`darken`) to stay apart from it; else unchanged.
    ColorScheme toPureBlack(bool pureBlack) const;
    QString toString() const;
    bool operator==(const ColorScheme&) const = default;
};

// The seed colour of the app's own scheme.
inline constexpr QRgb kDefaultSeedColor = 0xFF7C5CF6;

// fromSeed(seed, brightness, variant) as made at build time, for the default
// seed; none for any other seed.
std::optional<ColorScheme> builtInColorScheme(QRgb seed, Brightness brightness, DynamicSchemeVariant variant);

}  // namespace vantrel
