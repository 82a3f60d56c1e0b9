#pragma once

#include <QImage>
#include <QString>
#include <QtQuick/QQuickImageProvider>

namespace vantrel {

// Emoji drawn once into images and kept. Laying an emoji out through the
// colour face decodes its bitmap again for every text layout that measures
// it, so styled text shows emoji as inline images of the same size instead.

// The name the image provider is added under in each engine.
inline constexpr char kEmojiImageProvider[] = "emoji";

// The width of `emoji` (one emoji sequence) drawn `height` pixels high: the
// face's advance at the size whose line is that high.
double emojiWidth(const QString& emoji, double height);

// How `emoji` shows in a text whose emoji are `height` pixels high: the
// image's source under the provider and its size in the text.
struct EmojiPicture {
    QString source;
    double width = 0;
    double height = 0;
};
EmojiPicture emojiPicture(const QString& emoji, double height);

// An inline image tag for `emoji` as `emojiPicture` shows it, its top on the
// line's top (the text's ascent keeps the line as high as it was).
QString emojiImageTag(const QString& emoji, double height);

// The id under the "emoji" image provider: the code points in hex, then the
// pixel height of the image, as in "1f1ed-1f1f0@34".
QString emojiImageId(const QString& emoji, int pixelHeight);

// `emoji` drawn `pixelHeight` pixels high, as wide as the face's advance.
// A null image for an id that is not well formed or too large.
QImage emojiImage(const QString& id);

class EmojiImageProvider : public QQuickImageProvider {
public:
    EmojiImageProvider();
    QImage requestImage(const QString& id, QSize* size, const QSize& requestedSize) override;
};

}  // namespace vantrel
