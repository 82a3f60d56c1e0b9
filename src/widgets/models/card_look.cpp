/*
 * Turns a card's state and the scheme into a set of colours, and tells QML when that set changes.
 * The setters and the scheme's own change signal lead to `refresh`, which computes all colours
 * anew through the free function `cardColors` and compares them with the last set. One signal
 * therefore serves every property.
 */
#include "widgets/models/card_look.h"

#include "common/color_ext.h"
#include "widgets/models/scheme_colors.h"

namespace vantrel {

CardColors cardColors(const ColorScheme& scheme, bool filled, bool selected, bool warning, bool active) {
    const auto role = [](QRgb rgba) { return QColor::fromRgba(rgba); };
    CardColors c;
    if (filled) c.background = selected ? opacity80(role(scheme.secondaryContainer)) : role(scheme.surfaceContainerHigh);
    else c.background = selected ? role(scheme.secondaryContainer) : role(scheme.surfaceContainerLow);
    // Warning wins over selection for the foreground, though the background still follows the
    // selection.
    c.foreground = warning    ? role(scheme.error)
                   : selected ? role(scheme.onSecondaryContainer)
                              : role(scheme.onSurfaceVariant);
    c.icon = warning ? role(scheme.error) : role(scheme.primary);
    const QColor error = role(scheme.error);
    const QColor primary = role(scheme.primary);
    // In warning a filled card has the full error colour as border, whatever `selected` and
    // `active` say. Without warning it gets none, so `border` stays empty and the width is 0.
    if (warning) {
        if (filled) c.border = error;
        else if (selected) c.border = active ? opacity80(error) : opacity60(error);
        else c.border = active ? opacity38(error) : opacity30(error);
    } else if (!filled) {
        if (selected) c.border = active ? opacity80(primary) : primary;
        else c.border = active ? opacity60(primary) : role(scheme.surfaceContainerHighest);
    }
    return c;
}

QObject* CardLook::scheme() const { return m_scheme.data(); }

void CardLook::setScheme(QObject* scheme) {
    // An object of another type casts to null and counts as no scheme.
    auto* colors = qobject_cast<SchemeColors*>(scheme);
    if (colors == m_scheme) return;
    // Without this the former scheme would go on triggering `refresh`.
    disconnect(m_schemeConnection);
    m_scheme = colors;
    if (colors) m_schemeConnection = connect(colors, &SchemeColors::schemeChanged, this, &CardLook::refresh);
    refresh();
}

void CardLook::setType(const QString& type) {
    // Any text but "filled" means plain.
    const bool filled = type == QLatin1String("filled");
    if (filled == m_filled) return;
    m_filled = filled;
    refresh();
}

void CardLook::setSelected(bool selected) {
    if (selected == m_selected) return;
    m_selected = selected;
    refresh();
}

void CardLook::setWarning(bool warning) {
    if (warning == m_warning) return;
    m_warning = warning;
    refresh();
}

void CardLook::setActive(bool active) {
    if (active == m_active) return;
    m_active = active;
    refresh();
}

void CardLook::refresh() {
    // The flags are stored before this point, so a scheme set later finds them.
    if (!m_scheme) return;
    const CardColors colors = cardColors(m_scheme->colorScheme(), m_filled, m_selected, m_warning, m_active);
    if (colors == m_colors) return;
    m_colors = colors;
    emit lookChanged();
}

}  // namespace vantrel
