/*
 * Decodes anew on each change of source and keeps the result as either a raster image or an SVG
 * renderer, never both, for paint() to draw centred. decode() is the one place that fills this
 * state, and `ready` and `failed` follow from its outcome.
 */
#include "widgets/items/common_image.h"

#include <QFile>
#include <QPainter>
#include <QSvgRenderer>

#include "network/icon_download.h"

namespace vantrel {

CommonImage::CommonImage(QQuickItem* parent) : QQuickPaintedItem(parent) {
    setAntialiasing(true);
}

// Defined here, where QSvgRenderer is a complete type, because unique_ptr needs that to delete it.
CommonImage::~CommonImage() = default;

void CommonImage::setFile(const QString& file) {
    if (file == m_file) return;
    m_file = file;
    emit fileChanged();
    decode();
}

void CommonImage::setBytes(const QByteArray& bytes) {
    if (bytes == m_bytes) return;
    m_bytes = bytes;
    emit bytesChanged();
    decode();
}

void CommonImage::setIsSvg(bool isSvg) {
    if (isSvg == m_isSvg) return;
    m_isSvg = isSvg;
    emit isSvgChanged();
    decode();
}

// setFile() ignores an unchanged path, so it can't pick up new content under the same name.
void CommonImage::reload() { decode(); }

void CommonImage::decode() {
    m_image = QImage();
    m_svg.reset();
    // A file that opens and is within the limit replaces these bytes; otherwise they remain as the
    // fallback.
    QByteArray data = m_bytes;
    bool tried = !data.isEmpty();
    if (!m_file.isEmpty()) {
        QFile file(m_file);
        tried = true;
        // No larger than a download may be: the cache holds nothing bigger.
        if (file.open(QIODevice::ReadOnly) && file.size() <= kIconMaxBytes) data = file.readAll();
    }
    if (!data.isEmpty()) {
        if (!m_isSvg) m_image = QImage::fromData(data);
        // Bytes from a data URI may be SVG without saying so.
        if (m_image.isNull() && (m_isSvg || m_file.isEmpty())) {
            auto svg = std::make_unique<QSvgRenderer>(data);
            if (svg->isValid() && !svg->defaultSize().isEmpty()) m_svg = std::move(svg);
        }
    }
    // With neither file nor bytes nothing was tried, so an empty item has not failed.
    m_failed = tried && !ready();
    emit decodedChanged();
    update();
}

void CommonImage::paint(QPainter* painter) {
    const QSizeF natural = m_svg ? QSizeF(m_svg->defaultSize()) : QSizeF(m_image.size());
    if (natural.isEmpty() || width() <= 0 || height() <= 0) return;
    QSizeF fitted = natural.scaled(size(), Qt::KeepAspectRatio);
    // A 100 x 50 image in an 80 x 80 item is fitted to 80 x 40 and starts at y = 20.
    const QRectF target(QPointF((width() - fitted.width()) / 2, (height() - fitted.height()) / 2), fitted);
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    if (m_svg) m_svg->render(painter, target);
    else painter->drawImage(target, m_image);
}

}  // namespace vantrel
