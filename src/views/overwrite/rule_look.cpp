/*
 * Gives the rule rows their target colours, their font and one common height, taking the theme's
 * values from the caller.
 */
#include "views/overwrite/rule_look.h"

#include "views/overwrite/rule_logic.h"

namespace vantrel {

// The tone names are those of toneText() in the rows model; any other name gets the error colour,
// as invalid does.
QColor RuleLook::toneColor(const QString& tone, const QColor& primary, const QColor& tertiary, const QColor& error) const {
    if (tone == QLatin1String("direct")) return harmonize(QColor(0x4C, 0xAF, 0x50), primary);
    if (tone == QLatin1String("reject")) return harmonize(QColor(0xFF, 0x98, 0x00), primary);
    if (tone == QLatin1String("valid")) return tertiary;
    return error;
}

QFont RuleLook::mono(QFont font) const {
    font.setFamilies({QStringLiteral("JetBrainsMono")});
    return font;
}

double RuleLook::ruleItemHeight(double bodyLargeHeight, double bodyMediumHeight) {
    // Later calls get the first result even when they pass other line heights.
    if (!m_height) m_height = ruleItemHeightOf(bodyLargeHeight, bodyMediumHeight);
    return *m_height;
}

}  // namespace vantrel
