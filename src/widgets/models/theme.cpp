#include "widgets/models/theme.h"

#include <algorithm>
#include <map>

#include <QFontDatabase>
#include <QGuiApplication>
#include <QtGlobal>

#include "common/log.h"
#include "enum/enum_traits.h"
#include "providers/app_container.h"
#include "providers/global_state.h"
#include "providers/view_state_providers.h"
#include "widgets/models/emoji_text.h"

// The faces are a resource of a static library: nothing else would load it.
static void initFontResources() { Q_INIT_RESOURCE(vantrel_fonts); }

namespace vantrel {

namespace {

const std::map<QString, TypeStyle>& typeScale() {
    // Material 3's type scale; line heights are fixed so a line's height
    // does not depend on the face's own metrics.
    static const std::map<QString, TypeStyle> scale{
        {QStringLiteral("displayLarge"), {57, 64, QFont::Normal}},
        {QStringLiteral("displayMedium"), {45, 52, QFont::Normal}},
        {QStringLiteral("displaySmall"), {36, 44, QFont::Normal}},
        {QStringLiteral("headlineLarge"), {32, 40, QFont::Normal}},
        {QStringLiteral("headlineMedium"), {28, 36, QFont::Normal}},
        {QStringLiteral("headlineSmall"), {24, 32, QFont::Normal}},
        {QStringLiteral("titleLarge"), {22, 28, QFont::Normal}},
        {QStringLiteral("titleMedium"), {16, 24, QFont::Medium}},
        {QStringLiteral("titleSmall"), {14, 20, QFont::Medium}},
        {QStringLiteral("bodyLarge"), {16, 24, QFont::Normal}},
        {QStringLiteral("bodyMedium"), {14, 20, QFont::Normal}},
        {QStringLiteral("bodySmall"), {12, 16, QFont::Normal}},
        {QStringLiteral("labelLarge"), {14, 20, QFont::Medium}},
        {QStringLiteral("labelMedium"), {12, 16, QFont::Medium}},
        {QStringLiteral("labelSmall"), {11, 16, QFont::Medium}},
    };
    return scale;
}

}  // namespace

bool loadBundledFonts() {
    static const bool loaded = [] {
        initFontResources();
        bool all = true;
        for (const char* file : {"MaterialIcons-Regular.ttf", "JetBrainsMono-Regular.ttf", "Roboto-Regular.ttf",
                                 "Roboto-Medium.ttf", "Roboto-Bold.ttf", "NotoColorEmoji.ttf"}) {
            const QString path = QStringLiteral(":/Vantrel/fonts/") + QLatin1String(file);
            if (QFontDatabase::addApplicationFont(path) < 0) {
                appLog(QStringLiteral("The bundled font %1 is missing").arg(QLatin1String(file)), LogLevel::warning);
                all = false;
            }
        }
        // Debian's faces carry other family names than the views use.
        QFont::insertSubstitution(QString::fromLatin1(kMonoFontFamily), QStringLiteral("JetBrains Mono"));
        QFont::insertSubstitution(QString::fromLatin1(kEmojiFontFamily), QStringLiteral("Noto Color Emoji"));
        return all;
    }();
    return loaded;
}

TypeStyle typeStyle(const QString& name) {
    const auto it = typeScale().find(name);
    return it == typeScale().end() ? typeScale().at(QStringLiteral("bodyMedium")) : it->second;
}

const QList<QString>& typeStyleNames() {
    static const QList<QString> names{
        QStringLiteral("displayLarge"), QStringLiteral("displayMedium"), QStringLiteral("displaySmall"),
        QStringLiteral("headlineLarge"), QStringLiteral("headlineMedium"), QStringLiteral("headlineSmall"),
        QStringLiteral("titleLarge"), QStringLiteral("titleMedium"), QStringLiteral("titleSmall"),
        QStringLiteral("bodyLarge"), QStringLiteral("bodyMedium"), QStringLiteral("bodySmall"),
        QStringLiteral("labelLarge"), QStringLiteral("labelMedium"), QStringLiteral("labelSmall")};
    return names;
}

double layoutFactor(double textScale) { return (textScale - 1) * 0.5 + 1; }

double clampedTextScale(bool enabled, double stored, double platform) {
    return std::clamp(enabled ? stored : platform, 0.8, 1.4);
}

Theme::Theme(QObject* parent) : QObject(parent) {
    if (QGuiApplication::instance()) loadBundledFonts();
    if (globalState().hasContainer())
        m_settings = globalState().container().settings.themeSettingProvider.listenChanges([this] { refresh(); });
    refresh();
}

Theme* Theme::create(QQmlEngine*, QJSEngine*) { return new Theme; }

void Theme::setPlatformTextScale(double scale) {
    m_platformTextScale = scale;
    refresh();
}

QString Theme::schemeVariant() const { return enumName(m_variant); }

QFont Theme::font(const QString& style) const {
    const TypeStyle s = typeStyle(style);
    QFont f(QString::fromLatin1(kBodyFontFamily));
    f.setPixelSize(qRound(s.size * m_textScale));
    f.setWeight(s.weight);
    return f;
}

QString Theme::emojiRichText(const QString& text) const { return vantrel::emojiRichText(text, emojiFamily()); }

double Theme::lineHeight(const QString& style) const { return qRound(typeStyle(style).lineHeight * m_textScale); }

void Theme::refresh() {
    double scale = clampedTextScale(false, 1.0, m_platformTextScale);
    QColor seed = QColor::fromRgba(kDefaultSeedColor);
    DynamicSchemeVariant variant = DynamicSchemeVariant::content;
    if (globalState().hasContainer()) {
        const ThemeProps& theme = globalState().container().settings.themeSettingProvider();
        scale = clampedTextScale(theme.textScale.enable, theme.textScale.scale, m_platformTextScale);
        seed = QColor::fromRgba(colorSchemeSeed(theme.primaryColor, std::nullopt, false));
        variant = theme.schemeVariant;
    }
    if (scale != m_textScale) {
        m_textScale = scale;
        emit textScaleChanged();
    }
    if (seed != m_seed || variant != m_variant) {
        m_seed = seed;
        m_variant = variant;
        emit schemeSourceChanged();
    }
}

}  // namespace vantrel
