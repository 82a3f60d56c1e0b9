/*
 * Generates a full colour scheme from one seed colour. The seed is converted to hue, chroma and
 * tone, `palettesFor` turns its hue and chroma into five palettes according to the variant, and
 * `fromSeed` picks a tone from a palette for each role, with one tone for light and one for dark.
 * The error palette is the exception, being the same for every seed. `toPureBlack` then adjusts a
 * finished scheme, and `toString` prints the roles through the macro list that also declares them.
 */
#include "models/color_scheme.h"

#include <algorithm>
#include <cmath>

#include "common/color_ext.h"
#include "common/text_form.h"
#include "models/hct.h"

namespace vantrel {

namespace {

using hct::Hct;
using hct::TonalPalette;

// Each palette is given as a hue in degrees and a chroma; the tone is chosen later, in `fromSeed`.
struct Palettes {
    TonalPalette primary, secondary, tertiary, neutral, neutralVariant;
};

double rotate(double degrees) {
    // `fmod` keeps the sign of its input, so a negative angle needs one more turn: -30 becomes
    // 330, and 440 becomes 80.
    degrees = std::fmod(degrees, 360.0);
    return degrees < 0 ? degrees + 360.0 : degrees;
}

// The hue rotated by the amount given for the band the source hue falls in.
double rotatedHue(double sourceHue, const double (&rotations)[9]) {
    // Nine edges bound eight bands, each including its lower edge, so the ninth rotation in a
    // table is not read. With the vibrant secondary table, hue 50 lies in the band from 41 to 61,
    // takes the second entry, 15, and gives 65.
    static constexpr double hues[9] = {0, 41, 61, 101, 131, 181, 251, 301, 360};
    for (int i = 0; i < 8; ++i)
        if (hues[i] <= sourceHue && sourceHue < hues[i + 1]) return rotate(sourceHue + rotations[i]);
    // Reached when the hue lies outside 0 to 360, or is exactly 360; it is then returned without
    // rotation.
    return sourceHue;
}

Palettes palettesFor(const Hct& source, DynamicSchemeVariant variant) {
    const double h = source.hue;
    switch (variant) {
        case DynamicSchemeVariant::monochrome:
            // Chroma 0 makes all five palettes grey, whatever the hue.
            return {{h, 0}, {h, 0}, {h, 0}, {h, 0}, {h, 0}};
        case DynamicSchemeVariant::neutral:
            return {{h, 12}, {h, 8}, {h, 16}, {h, 2}, {h, 2}};
        case DynamicSchemeVariant::vibrant: {
            static constexpr double secondary[9] = {18, 15, 10, 12, 15, 18, 15, 12, 12};
            static constexpr double tertiary[9] = {35, 30, 20, 25, 30, 35, 30, 25, 25};
            return {{h, 200}, {rotatedHue(h, secondary), 24}, {rotatedHue(h, tertiary), 32}, {h, 10}, {h, 12}};
        }
        case DynamicSchemeVariant::expressive: {
            static constexpr double secondary[9] = {45, 95, 45, 20, 45, 90, 45, 45, 45};
            static constexpr double tertiary[9] = {120, 120, 20, 45, 20, 15, 20, 120, 120};
            return {{rotate(h + 240), 40}, {rotatedHue(h, secondary), 24}, {rotatedHue(h, tertiary), 32},
                    {rotate(h + 15), 8}, {rotate(h + 15), 12}};
        }
        case DynamicSchemeVariant::rainbow:
            return {{h, 48}, {h, 16}, {rotate(h + 60), 24}, {h, 0}, {h, 0}};
        case DynamicSchemeVariant::fruitSalad:
            return {{rotate(h - 50), 48}, {rotate(h - 50), 36}, {h, 36}, {h, 10}, {h, 16}};
        case DynamicSchemeVariant::fidelity:
        case DynamicSchemeVariant::content: {
            const hct::TemperatureCache temperatures(source);
            // Index 2 needs `analogous(3, 6)` to return at least three colours.
            const Hct tertiary = hct::fixIfDisliked(variant == DynamicSchemeVariant::fidelity
                                                        ? temperatures.complement()
                                                        : temperatures.analogous(3, 6)[2]);
            // The secondary chroma takes the larger of two reductions, which meet at 64: a source
            // chroma of 80 gives 48 (80 - 32), and one of 40 gives 20 (half) where subtracting
            // would leave 8.
            return {{h, source.chroma},
                    {h, std::max(source.chroma - 32.0, source.chroma * 0.5)},
                    TonalPalette::fromArgb(tertiary.toArgb()),
                    {h, source.chroma / 8.0},
                    {h, source.chroma / 8.0 + 4.0}};
        }
        case DynamicSchemeVariant::tonalSpot:
            // Leaves the switch for the return below, which also serves a value that matches no
            // case.
            break;
    }
    return {{h, 36}, {h, 16}, {rotate(h + 60), 24}, {h, 6}, {h, 8}};
}

}  // namespace

ColorScheme ColorScheme::fromSeed(QRgb seed, Brightness brightness, DynamicSchemeVariant variant) {
    // The alpha byte is forced to opaque, so seeds that differ only in alpha give the same scheme.
    const Palettes p = palettesFor(Hct::fromArgb(seed | 0xff000000u), variant);
    const TonalPalette error{25, 84};
    const bool dark = brightness == Brightness::dark;
    // Light tone, dark tone.
    auto t = [dark](double light, double darkTone) { return dark ? darkTone : light; };

    ColorScheme s;
    s.brightness = brightness;
    // A role and its "on" partner lie far apart in tone so that text stays readable: 40 against
    // 100 in light, 80 against 20 in dark. Change such tones in pairs.
    s.primary = p.primary.tone(t(40, 80));
    s.onPrimary = p.primary.tone(t(100, 20));
    s.primaryContainer = p.primary.tone(t(90, 30));
    s.onPrimaryContainer = p.primary.tone(t(10, 90));
    s.inversePrimary = p.primary.tone(t(80, 40));
    s.secondary = p.secondary.tone(t(40, 80));
    s.onSecondary = p.secondary.tone(t(100, 20));
    s.secondaryContainer = p.secondary.tone(t(90, 30));
    s.onSecondaryContainer = p.secondary.tone(t(10, 90));
    s.tertiary = p.tertiary.tone(t(40, 80));
    s.onTertiary = p.tertiary.tone(t(100, 20));
    s.tertiaryContainer = p.tertiary.tone(t(90, 30));
    s.onTertiaryContainer = p.tertiary.tone(t(10, 90));
    s.error = error.tone(t(40, 80));
    s.onError = error.tone(t(100, 20));
    s.errorContainer = error.tone(t(90, 30));
    s.onErrorContainer = error.tone(t(10, 90));
    s.surface = p.neutral.tone(t(98, 6));
    s.onSurface = p.neutral.tone(t(10, 90));
    s.surfaceVariant = p.neutralVariant.tone(t(90, 30));
    s.onSurfaceVariant = p.neutralVariant.tone(t(30, 80));
    s.surfaceDim = p.neutral.tone(t(87, 6));
    s.surfaceBright = p.neutral.tone(t(98, 24));
    // The container tones form a ladder that runs in opposite directions: from lowest to highest
    // they fall from 100 to 90 in light and rise from 4 to 22 in dark.
    s.surfaceContainerLowest = p.neutral.tone(t(100, 4));
    s.surfaceContainerLow = p.neutral.tone(t(96, 10));
    s.surfaceContainer = p.neutral.tone(t(94, 12));
    s.surfaceContainerHigh = p.neutral.tone(t(92, 17));
    s.surfaceContainerHighest = p.neutral.tone(t(90, 22));
    s.outline = p.neutralVariant.tone(t(50, 60));
    s.outlineVariant = p.neutralVariant.tone(t(80, 30));
    s.shadow = p.neutral.tone(0);
    s.scrim = p.neutral.tone(0);
    s.inverseSurface = p.neutral.tone(t(20, 90));
    s.onInverseSurface = p.neutral.tone(t(95, 20));
    // Copies a role set above, so it must stay after the assignment to `primary`.
    s.surfaceTint = s.primary;
    return s;
}

ColorScheme ColorScheme::toPureBlack(bool pureBlack) const {
    if (!pureBlack) return *this;
    ColorScheme black = *this;
    black.surface = 0xff000000;
    // Just these two roles change; the other containers keep the tones they had.
    black.surfaceContainer = darken(QColor::fromRgba(surfaceContainer)).rgba();
    return black;
}

QString ColorScheme::toString() const {
    RecordText text(kTypeName);
    text.field("brightness", brightness);
#define VANTREL_SCHEME_TEXT(name) text.field(#name, QStringLiteral("0x%1").arg(name, 8, 16, QLatin1Char('0')));
    // A role added to the list gets its field and its text from the macro, but `fromSeed` has to
    // assign it by hand, or it stays opaque black.
    COLOR_SCHEME_ROLES(VANTREL_SCHEME_TEXT)
#undef VANTREL_SCHEME_TEXT
    return text.str();
}

}  // namespace vantrel
