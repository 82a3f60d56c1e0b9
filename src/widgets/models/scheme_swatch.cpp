/*
 * Works out four colours of the scheme a seed gives and publishes them as properties. A change of
 * seed, brightness or variant runs refresh, which tries the built-in schemes, then those already
 * made, and otherwise requests one and shows the seed meanwhile. The arrival notice runs refresh
 * again to fill in the real colours.
 */
#include "widgets/models/scheme_swatch.h"

#include "models/color_scheme.h"
#include "providers/app_container.h"
#include "providers/color_schemes.h"
#include "providers/global_state.h"

namespace vantrel {

SchemeSwatch::SchemeSwatch(QObject* parent) : QObject(parent) {
    // The callback does not learn which scheme came, so the comparison at the end of refresh keeps
    // unaffected swatches silent.
    m_arrived = colorSchemes().arrived().listenChanges([this] { refresh(); });
    if (globalState().hasContainer())
        m_theme = globalState().container().settings.themeSettingProvider.listen(
            [this](const ThemeProps& before, const ThemeProps& after) {
                if (before.schemeVariant != after.schemeVariant) refresh();
            });
    refresh();
}

void SchemeSwatch::setSeed(const QColor& seed) {
    if (seed == m_seed) return;
    m_seed = seed;
    // Goes out before refresh, so a handler of seedChanged still reads the old colours.
    emit seedChanged();
    refresh();
}

void SchemeSwatch::setDark(bool dark) {
    if (dark == m_dark) return;
    m_dark = dark;
    emit darkChanged();
    refresh();
}

void SchemeSwatch::refresh() {
    // Alpha is forced to opaque: 0x80112233 becomes 0xFF112233, so translucent forms of a colour
    // share one scheme.
    const QRgb seed = m_seed.isValid() ? (m_seed.rgba() | 0xFF000000u) : kDefaultSeedColor;
    const Brightness brightness = m_dark ? Brightness::dark : Brightness::light;
    const DynamicSchemeVariant variant = globalState().hasContainer()
                                             ? globalState().container().settings.themeSettingProvider().schemeVariant
                                             : DynamicSchemeVariant::content;
    ColorScheme scheme;
    if (auto builtIn = builtInColorScheme(seed, brightness, variant))
        scheme = *builtIn;
    else if (colorSchemes().has(seed, brightness, variant))
        scheme = colorSchemes().get(seed, brightness, variant);
    else {
        // Starts the making; until it comes, the seed itself stands in.
        colorSchemes().get(seed, brightness, variant);
        // Only these four roles are filled, as no others are read below.
        scheme.primary = scheme.secondary = scheme.tertiary = seed;
        scheme.onPrimary = 0xFFFFFFFF;
    }
    const QColor primary = QColor::fromRgba(scheme.primary), secondary = QColor::fromRgba(scheme.secondary),
                 tertiary = QColor::fromRgba(scheme.tertiary), onPrimary = QColor::fromRgba(scheme.onPrimary);
    if (primary == m_primary && secondary == m_secondary && tertiary == m_tertiary && onPrimary == m_onPrimary) return;
    // All four are stored before the signal, so a handler never sees a mix of two schemes.
    m_primary = primary;
    m_secondary = secondary;
    m_tertiary = tertiary;
    m_onPrimary = onPrimary;
    emit colorsChanged();
}

}  // namespace vantrel
