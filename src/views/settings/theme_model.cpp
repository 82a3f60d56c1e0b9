/*
 * Backs the theme page. The functions in themepage derive a new ThemeProps from an old one, while
 * ThemeSettingsModel reads the current value from the settings provider, changes a copy and writes
 * it back whole. Signals about settings come from the provider's listener, which compares the
 * values before and after, so the setters emit none themselves. The mark for deletion lives in the
 * model alone and is not written to the settings. Without a container, reads give the defaults and
 * writes are dropped.
 */
#include "views/settings/theme_model.h"

#include <algorithm>
#include <cmath>

#include "l10n/app_localizations.h"
#include "providers/app_container.h"
#include "providers/global_state.h"

namespace vantrel {

namespace themepage {

namespace {
constexpr double kCellGap = 16;
constexpr double kCellStep = 96;
constexpr int kMinColumns = 3;
constexpr double kMinScale = 0.8;
constexpr double kMaxScale = 1.4;
}  // namespace

ColorGrid colorGrid(double width) {
    ColorGrid grid;
    const double w = std::max(0.0, width);
    // Rounds up, so a started step already adds a column: a width of 400 gives 400 / 96 = 4.17 and
    // thus 5 columns.
    grid.columns = std::max(kMinColumns, int(std::ceil(w / kCellStep)));
    // Shares out what the gaps leave: at 400 wide with 5 columns, (400 - 4 * 16) / 5 = 67.2. Below
    // 32 wide the two gaps of the minimum three columns exceed the width, and the outer max keeps
    // the side at 0 instead of negative.
    grid.cellSide = std::max(0.0, (w - (grid.columns - 1) * kCellGap) / grid.columns);
    return grid;
}

bool isDefault(const ThemeProps& theme) {
    return theme.primaryColor == kDefaultPrimaryColor && theme.primaryColors == defaultPrimaryColors() &&
           theme.schemeVariant == DynamicSchemeVariant::content;
}

ThemeProps withColorDeleted(const ThemeProps& theme, qint64 color) {
    ThemeProps next = theme;
    const auto at = next.primaryColors.indexOf(color);
    if (at < 0) return next;
    next.primaryColors.removeAt(at);
    // Looks at the list after the removal, so deleting the selected default colour leaves no
    // selection, unless a second copy of it is listed.
    if (next.primaryColor == color) {
        if (next.primaryColors.contains(kDefaultPrimaryColor))
            next.primaryColor = kDefaultPrimaryColor;
        else
            next.primaryColor.reset();
    }
    return next;
}

std::optional<ThemeProps> withColorAdded(const ThemeProps& theme, qint64 color) {
    if (theme.primaryColors.contains(color)) return std::nullopt;
    ThemeProps next = theme;
    next.primaryColors.append(color);
    return next;
}

ThemeProps withColorsReset(const ThemeProps& theme) {
    ThemeProps next = theme;
    next.primaryColor = kDefaultPrimaryColor;
    next.primaryColors = defaultPrimaryColors();
    next.schemeVariant = DynamicSchemeVariant::content;
    return next;
}

// The OR is done unsigned, so the stored number stays positive: half-transparent red 0x80FF0000
// becomes 0xFFFF0000, stored as 4294901760.
qint64 storedColor(const QColor& color) { return qint64(color.rgba() | 0xFF000000u); }

// Rounds because products can fall just short: 1.15 * 100 is slightly under 115 in binary, and
// truncation would show 114%.
QString scaleLabel(double scale) { return QString::number(std::lround(scale * 100)) + QLatin1Char('%'); }

}  // namespace themepage

namespace {

// Null while there is no container, so callers test the result before using it.
SettingsProviders* themeSettings() {
    return globalState().hasContainer() ? &globalState().container().settings : nullptr;
}

QColor colorOf(qint64 argb) { return QColor::fromRgba(QRgb(argb)); }

}  // namespace

ThemeSettingsModel::ThemeSettingsModel(QObject* parent) : QObject(parent) {
    SettingsProviders* s = themeSettings();
    if (!s) return;
    m_subscription = s->themeSettingProvider.listen([this](const ThemeProps& before, const ThemeProps& after) {
        if (before.themeMode != after.themeMode) emit themeModeChanged();
        // The selection and the list both feed cells(), so a change in either refreshes the whole
        // cell list.
        if (before.primaryColor != after.primaryColor || before.primaryColors != after.primaryColors) {
            // A mark whose colour left the list has nothing left to delete.
            if (m_marked && !after.primaryColors.contains(*m_marked)) setMarked(std::nullopt);
            emit cellsChanged();
        }
        if (before.schemeVariant != after.schemeVariant) emit schemeVariantChanged();
        // Compares the derived answer, not the fields: going from one non-default colour to
        // another emits nothing here.
        if (themepage::isDefault(before) != themepage::isDefault(after)) emit isDefaultChanged();
        if (before.pureBlack != after.pureBlack) emit pureBlackChanged();
        if (before.textScale.enable != after.textScale.enable) emit textScaleEnabledChanged();
        if (before.textScale.scale != after.textScale.scale) emit textScaleChanged();
    });
}

ThemeProps ThemeSettingsModel::theme() const {
    SettingsProviders* s = themeSettings();
    return s ? s->themeSettingProvider() : defaultThemeProps();
}

void ThemeSettingsModel::write(const ThemeProps& next) {
    if (SettingsProviders* s = themeSettings()) s->themeSettingProvider.set(next);
}

// Moving the mark from one colour to another changes the cells but not deleting(), hence the value
// saved before the assignment. The early return keeps repeated clearing silent.
void ThemeSettingsModel::setMarked(std::optional<qint64> color) {
    if (color == m_marked) return;
    const bool wasDeleting = deleting();
    m_marked = color;
    if (wasDeleting != deleting()) emit deletingChanged();
    emit cellsChanged();
}

QString ThemeSettingsModel::themeMode() const { return enumName(theme().themeMode); }

void ThemeSettingsModel::setThemeMode(const QString& name) {
    const auto mode = enumFromName<ThemeMode>(name);
    if (!mode) return;
    ThemeProps next = theme();
    next.themeMode = *mode;
    write(next);
}

QVariantList ThemeSettingsModel::cells() const {
    const ThemeProps t = theme();
    QVariantList list;
    // The cell of none comes first, which shifts the listed colours by one; selectCell and
    // markCell undo that shift with cell - 1.
    list << QVariantMap{{QStringLiteral("color"), QColor()},
                        {QStringLiteral("none"), true},
                        {QStringLiteral("selected"), !t.primaryColor.has_value()},
                        {QStringLiteral("marked"), false}};
    // An empty selection or mark equals no colour, so with none selected the flag is false in each
    // of these cells.
    for (qint64 color : t.primaryColors)
        list << QVariantMap{{QStringLiteral("color"), colorOf(color)},
                            {QStringLiteral("none"), false},
                            {QStringLiteral("selected"), t.primaryColor == color},
                            {QStringLiteral("marked"), m_marked == color}};
    return list;
}

QString ThemeSettingsModel::schemeVariant() const { return enumName(theme().schemeVariant); }

void ThemeSettingsModel::setSchemeVariant(const QString& name) {
    const auto variant = enumFromName<DynamicSchemeVariant>(name);
    if (!variant) return;
    ThemeProps next = theme();
    next.schemeVariant = *variant;
    write(next);
}

QStringList ThemeSettingsModel::schemeVariants() const {
    QStringList names;
    for (DynamicSchemeVariant v : enumValues<DynamicSchemeVariant>()) names << enumName(v);
    return names;
}

bool ThemeSettingsModel::isDefault() const { return themepage::isDefault(theme()); }

bool ThemeSettingsModel::pureBlack() const { return theme().pureBlack; }

void ThemeSettingsModel::setPureBlack(bool value) {
    ThemeProps next = theme();
    next.pureBlack = value;
    write(next);
}

bool ThemeSettingsModel::textScaleEnabled() const { return theme().textScale.enable; }

void ThemeSettingsModel::setTextScaleEnabled(bool value) {
    ThemeProps next = theme();
    next.textScale.enable = value;
    write(next);
}

double ThemeSettingsModel::textScale() const { return theme().textScale.scale; }

void ThemeSettingsModel::setTextScale(double value) {
    ThemeProps next = theme();
    if (!next.textScale.enable) return;
    // Values outside the range are stored at its nearest end: 0.5 becomes 0.8 and 2.0 becomes 1.4.
    next.textScale.scale = std::clamp(value, themepage::kMinScale, themepage::kMaxScale);
    write(next);
}

void ThemeSettingsModel::selectCell(int cell) {
    const ThemeProps t = theme();
    // The size itself is a valid cell because cell 0 is none: with 5 colours the cells run from 0
    // to 5, and cell 5 reads index 4.
    if (cell < 0 || cell > t.primaryColors.size()) return;
    setMarked(std::nullopt);
    ThemeProps next = t;
    if (cell == 0)
        next.primaryColor.reset();
    else
        next.primaryColor = t.primaryColors[cell - 1];
    write(next);
}

void ThemeSettingsModel::markCell(int cell) {
    const ThemeProps t = theme();
    if (cell < 1 || cell > t.primaryColors.size()) return;
    setMarked(t.primaryColors[cell - 1]);
}

void ThemeSettingsModel::cancelDeletion() { setMarked(std::nullopt); }

void ThemeSettingsModel::deleteMarked() {
    if (!m_marked) return;
    // Copied before the mark is cleared, since m_marked is empty afterwards. Clearing first also
    // means the listener finds no mark to drop when the write removes the colour.
    const qint64 color = *m_marked;
    setMarked(std::nullopt);
    write(themepage::withColorDeleted(theme(), color));
}

bool ThemeSettingsModel::addColor(const QColor& color) {
    if (!color.isValid()) return false;
    // The comparison uses the opaque form, so a colour that differs from a listed one only in
    // alpha counts as listed.
    const std::optional<ThemeProps> next = themepage::withColorAdded(theme(), themepage::storedColor(color));
    if (!next) {
        if (globalState().hasContainer())
            globalState().showNotifier(
                AppLocalizations::current().existsTip(AppLocalizations::current().colorSchemes()));
        return false;
    }
    // The new colour joins the end of the list; the selection stays as it was.
    write(*next);
    return true;
}

void ThemeSettingsModel::reset() { write(themepage::withColorsReset(theme())); }

QColor ThemeSettingsModel::paletteStartColor() const {
    const ThemeProps t = theme();
    // With none selected the palette starts from the default colour. The trip through storedColor
    // forces full alpha even if the stored value lacks it.
    return colorOf(themepage::storedColor(colorOf(t.primaryColor.value_or(kDefaultPrimaryColor))));
}

bool ThemeSettingsModel::back() {
    if (!deleting()) return false;
    setMarked(std::nullopt);
    return true;
}

}  // namespace vantrel
