/*
 * Registers the bundled fonts and derives the text scale, colour seed and scheme variant from the
 * theme setting. The constructor loads the fonts, listens to the setting if there is a container,
 * and then runs refresh(). Each later change of the setting or of the platform scale goes through
 * refresh() too, which stores and signals only what differs. The font and line height getters read
 * the stored scale, so they need no state of their own. The emoji methods first make sure the
 * engine has the image provider their pictures come from.
 */
#include "widgets/models/theme.h"

#include <algorithm>
#include <optional>

#include <QByteArray>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QQmlEngine>
#include <QGuiApplication>
#include <QResource>
#include <QtGlobal>

#include "common/log.h"
#include "enum/enum_traits.h"
#include "providers/app_container.h"
#include "providers/global_state.h"
#include "providers/view_state_providers.h"
#include "widgets/models/emoji_images.h"
#include "widgets/models/emoji_text.h"

// The faces are a resource of a static library: nothing else would load it.
static void initFontResources() { Q_INIT_RESOURCE(vantrel_fonts); }

namespace vantrel {

namespace {

// The faces are stored uncompressed in the binary: the font database reads
// them in place instead of holding a heap copy of each (the emoji face alone
// is 11 MB), and only the pages a face draws from become resident.
int addBundledFont(const QString& path) {
    // fromRawData doesn't copy, which is fine because resource data compiled into the binary
    // outlives the font. Compressed data can't be read in place, so that case goes through the
    // path instead.
    const QResource resource(path);
    if (resource.isValid() && resource.compressionAlgorithm() == QResource::NoCompression && resource.data())
        return QFontDatabase::addApplicationFontFromData(
            QByteArray::fromRawData(reinterpret_cast<const char*>(resource.data()), qsizetype(resource.size())));
    return QFontDatabase::addApplicationFont(path);
}

}  // namespace

bool loadBundledFonts() {
    // The static initialiser runs once per process; later calls return the first result without
    // registering anything again.
    static const bool loaded = [] {
        initFontResources();
        bool all = true;
        for (const char* file : {"MaterialIcons-Regular.ttf", "JetBrainsMono-Regular.ttf", "Roboto-Regular.ttf",
                                 "Roboto-Medium.ttf", "Roboto-Bold.ttf", "NotoColorEmoji.ttf", "wqy-microhei.ttc"}) {
            const QString path = QStringLiteral(":/Vantrel/fonts/") + QLatin1String(file);
            // A negative id means failure. The loop goes on, so one missing face doesn't keep the
            // others from loading.
            if (addBundledFont(path) < 0) {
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

// Lengths grow half as fast as text: a scale of 1.4 gives 1.2, and 0.8 gives 0.9.
double layoutFactor(double textScale) { return (textScale - 1) * 0.5 + 1; }

double clampedTextScale(bool enabled, double stored, double platform) {
    return std::clamp(enabled ? stored : platform, 0.8, 1.4);
}

Theme::Theme(QObject* parent) : QObject(parent) {
    // The font database needs a QGuiApplication, so a theme made without one skips the fonts.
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

QFont Theme::font(const QString& style) const { return typeStyleFont(style, m_textScale); }

void Theme::addEmojiProvider() const {
    const QString provider = QString::fromLatin1(kEmojiImageProvider);
    // There is no engine when the object wasn't made by QML. The provider is added once per
    // engine, which takes ownership of it.
    if (QQmlEngine* engine = qmlEngine(this); engine && !engine->imageProvider(provider))
        engine->addImageProvider(provider, new EmojiImageProvider);
}

QString Theme::emojiStyledText(const QString& text, const QFont& font) const {
    addEmojiProvider();
    // The qualified name is needed: the member of the same name hides the free function.
    return vantrel::emojiStyledText(text, QFontMetricsF(font).ascent());
}

QVariantMap Theme::leadingEmoji(const QString& text, const QFont& font) const {
    const std::optional<LeadingEmoji> lead = vantrel::leadingEmoji(text);
    if (!lead || lead->rest.isRightToLeft()) return {};
    addEmojiProvider();
    const EmojiPicture picture = emojiPicture(lead->emoji, QFontMetricsF(font).ascent());
    return {{QStringLiteral("source"), picture.source},
            {QStringLiteral("width"), picture.width},
            {QStringLiteral("height"), picture.height},
            {QStringLiteral("rest"), lead->rest}};
}

bool Theme::hasEmoji(const QString& text) const { return vantrel::hasEmoji(text); }

double Theme::lineHeight(const QString& style) const { return typeStyleLineHeight(style, m_textScale); }

void Theme::refresh() {
    // These defaults hold without a container. Passing false leaves the platform scale in force,
    // still clamped.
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
    // m_seed starts as an invalid colour, so the constructor's refresh always fills it. Both
    // fields are set before the signal, so a handler never sees a new seed with an old variant.
    if (seed != m_seed || variant != m_variant) {
        m_seed = seed;
        m_variant = variant;
        emit schemeSourceChanged();
    }
}

}  // namespace vantrel
