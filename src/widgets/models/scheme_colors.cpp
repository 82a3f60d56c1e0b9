/*
 * Serves the colours of one colour scheme to QML and keeps them current. A switch of dark, a
 * change of either generated scheme or of the pure black setting runs refresh, which reads the
 * scheme anew and emits schemeChanged. Without an app container it uses a built-in scheme and
 * subscribes to nothing.
 */
#include "widgets/models/scheme_colors.h"

#include "common/color_ext.h"

#include "providers/app_container.h"
#include "providers/global_state.h"

namespace vantrel {

namespace {
ColorSchemeKey keyFor(bool dark) { return ColorSchemeKey{dark ? Brightness::dark : Brightness::light}; }
}  // namespace

SchemeColors::SchemeColors(QObject* parent) : QObject(parent) {
    if (globalState().hasContainer()) {
        AppContainer& c = globalState().container();
        const ThemeProps& theme = c.settings.themeSettingProvider();
        // Read once: no listener here follows the theme mode or system brightness, so later
        // changes have to come through setDark.
        m_dark = theme.themeMode == ThemeMode::dark ||
                 (theme.themeMode == ThemeMode::system && c.app.systemBrightnessProvider() == Brightness::dark);
        // Both brightnesses are watched, so setDark needs no new subscription.
        m_scheme0 = c.views.genColorSchemeProvider(keyFor(false)).listenChanges([this] { refresh(); });
        m_scheme1 = c.views.genColorSchemeProvider(keyFor(true)).listenChanges([this] { refresh(); });
        m_pureBlack = c.settings.themeSettingProvider.listen([this](const ThemeProps& previous, const ThemeProps& next) {
            if (previous.pureBlack != next.pureBlack) refresh();
        });
    }
    refresh();
}

SchemeColors* SchemeColors::create(QQmlEngine*, QJSEngine*) { return new SchemeColors; }

QColor SchemeColors::blendDarken(const QColor& c, double amount) const { return vantrel::blendDarken(c, m_dark, amount); }

void SchemeColors::setDark(bool dark) {
    if (dark == m_dark) return;
    m_dark = dark;
    refresh();
}

void SchemeColors::refresh() {
    if (globalState().hasContainer()) {
        AppContainer& c = globalState().container();
        // Starts again from the provider's scheme, so turning pure black off brings the normal
        // dark colours back.
        m_scheme = c.views.genColorSchemeProvider(keyFor(m_dark))();
        // Pure black is for the dark scheme only.
        if (m_dark) m_scheme = m_scheme.toPureBlack(c.settings.themeSettingProvider().pureBlack);
    } else {
        m_scheme = *builtInColorScheme(kDefaultSeedColor, keyFor(m_dark).brightness, DynamicSchemeVariant::content);
    }
    emit schemeChanged();
}

}  // namespace vantrel
