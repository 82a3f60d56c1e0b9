/*
 * Measures emoji, names their images by id and draws those images on request. Text code calls
 * `emojiPicture` or `emojiImageTag`, which put the code points and the pixel height into an image
 * address; the provider later gets that id back and `emojiImage` parses it and draws. Width ratios
 * and finished images sit in two static caches, each behind its own mutex.
 */
#include "widgets/models/emoji_images.h"

#include <cmath>

#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QPainter>
#include <QStringList>

#include "common/font_families.h"

namespace vantrel {

namespace {

// Advances are measured once at this size and scaled: the face's bitmaps all
// scale alike, and each measurement decodes a bitmap.
constexpr double kMeasureSize = 64;
// Counts device pixels of the finished image; the drawing itself is four times as high, so at most
// 2048.
constexpr int kLargestImage = 512;
// Names come from subscriptions: the caches start over rather than grow
// without end on a list of made-up sequences.
constexpr qsizetype kCacheLimit = 4000;

QFont emojiFont(double pixelSize) {
    QFont font(QString::fromLatin1(kEmojiFontFamily));
    // QFont takes only sizes above zero, so 0.3, which rounds to 0, becomes 1.
    font.setPixelSize(std::max(1, int(std::lround(pixelSize))));
    return font;
}

double devicePixelRatio() {
    const auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    return app ? std::max(1.0, app->devicePixelRatio()) : 1.0;
}

}  // namespace

double emojiWidth(const QString& emoji, double height) {
    // Views measure on the UI thread, the provider draws on the loader's thread.
    static QMutex mutex;
    // Width divided by line height, per sequence: a ratio of 1.25 at height 20 gives a width of
    // 25.
    static QHash<QString, double> ratios;
    QMutexLocker lock(&mutex);
    auto it = ratios.constFind(emoji);
    if (it == ratios.cend()) {
        // Clearing comes before the insertion, so the iterator used below stays valid.
        if (ratios.size() >= kCacheLimit) ratios.clear();
        const QFontMetricsF metrics(emojiFont(kMeasureSize));
        it = ratios.insert(emoji, metrics.horizontalAdvance(emoji) / metrics.height());
    }
    return *it * height;
}

QString emojiImageId(const QString& emoji, int pixelHeight) {
    QStringList codes;
    // UCS-4 gives one number per code point, where UTF-16 would split most emoji into two
    // surrogates.
    for (const char32_t code : emoji.toUcs4()) codes << QString::number(uint(code), 16);
    return codes.join(QLatin1Char('-')) + QLatin1Char('@') + QString::number(pixelHeight);
}

EmojiPicture emojiPicture(const QString& emoji, double height) {
    height = std::max(1.0, std::round(height));
    // The id carries device pixels, the returned size logical ones: height 17.4 becomes 17, and at
    // a ratio of 1.5 the image is 26 pixels high (25.5 rounded up).
    const int pixels = int(std::ceil(height * devicePixelRatio()));
    return {QStringLiteral("image://%1/%2").arg(QLatin1String(kEmojiImageProvider), emojiImageId(emoji, pixels)),
            std::round(emojiWidth(emoji, height)), height};
}

QString emojiImageTag(const QString& emoji, double height) {
    const EmojiPicture picture = emojiPicture(emoji, height);
    return QStringLiteral("<img src=\"%1\" width=\"%2\" height=\"%3\" align=\"top\">")
        .arg(picture.source)
        .arg(picture.width)
        .arg(picture.height);
}

QImage emojiImage(const QString& id) {
    const qsizetype at = id.lastIndexOf(QLatin1Char('@'));
    // Covers both a missing "@" (-1) and an id with no code points before it (0).
    if (at <= 0) return {};
    bool ok = false;
    const int height = id.mid(at + 1).toInt(&ok);
    if (!ok || height <= 0 || height > kLargestImage) return {};
    const QStringList parts = id.left(at).split(QLatin1Char('-'));
    if (parts.size() > 16) return {};
    QString emoji;
    for (const QString& part : parts) {
        const uint code = part.toUInt(&ok, 16);
        // Zero, surrogates and numbers past the end of Unicode are no characters, so one such part
        // rejects the whole id.
        if (!ok || code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return {};
        const char32_t c = code;
        emoji += QString::fromUcs4(&c, 1);
    }

    static QMutex mutex;
    static QHash<QString, QImage> images;
    {
        QMutexLocker lock(&mutex);
        // The lock is let go before drawing, so two threads may draw the same id at once; the
        // later insertion just replaces an equal image.
        if (const auto it = images.constFind(id); it != images.cend()) return *it;
    }
    // Drawn four times larger and scaled down, for smooth edges at small sizes.
    const int width = std::max(1, int(std::ceil(emojiWidth(emoji, height))));
    QImage large(width * 4, height * 4, QImage::Format_ARGB32_Premultiplied);
    large.fill(Qt::transparent);
    {
        QPainter painter(&large);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform | QPainter::TextAntialiasing);
        const QFontMetricsF metrics(emojiFont(kMeasureSize));
        // Picks the font size whose line fills the enlarged image. If the line is 80 high at size
        // 64, an image of 34 pixels is drawn at 136 and needs 64 * 136 / 80 = 108.8, rounded to
        // 109.
        painter.setFont(emojiFont(kMeasureSize * large.height() / metrics.height()));
        painter.drawText(large.rect(), Qt::AlignCenter, emoji);
    }
    const QImage image = large.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QMutexLocker lock(&mutex);
    if (images.size() >= kCacheLimit) images.clear();
    images.insert(id, image);
    return image;
}

EmojiImageProvider::EmojiImageProvider() : QQuickImageProvider(QQuickImageProvider::Image) {}

// The requested size is ignored, since the id already fixes the height.
QImage EmojiImageProvider::requestImage(const QString& id, QSize* size, const QSize&) {
    const QImage image = emojiImage(id);
    if (size) *size = image.size();
    return image;
}

}  // namespace vantrel
