/*
 * Keeps an SVG's text as loaded and replaces its placeholder colours at each paint. A colour
 * change therefore needs only a repaint, while a new source reads the file again.
 */
#include "widgets/items/themed_svg.h"

#include <QFile>
#include <QPainter>
#include <QSvgRenderer>

namespace vantrel {

namespace {
QByteArray hex(const QColor& c) {
    // The mask drops alpha and the zero padding keeps six digits: blue 0x0000ff gives "#0000ff",
    // not "#ff".
    return QStringLiteral("#%1").arg(c.rgb() & 0xffffff, 6, 16, QLatin1Char('0')).toLatin1();
}
}  // namespace

ThemedSvg::ThemedSvg(QQuickItem* parent) : QQuickPaintedItem(parent) {
    setAntialiasing(true);
    connect(this, &ThemedSvg::colorsChanged, this, [this] { update(); });
}

void ThemedSvg::setSource(const QString& source) {
    if (source == m_source) return;
    m_source = source;
    QString path = source;
    // QFile opens resources as ":/a.svg", so only "qrc" is cut from "qrc:/a.svg" and the colon
    // stays.
    if (path.startsWith(QStringLiteral("qrc:"))) path = path.mid(3);
    QFile file(path);
    const bool failed = !file.open(QIODevice::ReadOnly);
    m_text = failed ? QByteArray() : file.readAll();
    if (failed != m_failed) {
        m_failed = failed;
        emit failedChanged();
    }
    emit sourceChanged();
    update();
}

QByteArray ThemedSvg::recolor(QByteArray svg, const QColor& secondaryContainer, const QColor& primary,
                              const QColor& surface, const QColor& outlineVariant) {
    // `hex` writes lower-case digits and this search is case-sensitive, so a colour put in by one
    // step is not taken for a later placeholder.
    svg.replace("#E8DEF8", hex(secondaryContainer));
    svg.replace("#6750A4", hex(primary));
    svg.replace("#FDF7FF", hex(surface));
    svg.replace("#C4C7C5", hex(outlineVariant));
    return svg;
}

void ThemedSvg::paint(QPainter* painter) {
    if (m_text.isEmpty()) return;
    QSvgRenderer renderer(recolor(m_text, m_secondaryContainer, m_primary, m_surface, m_outlineVariant));
    renderer.render(painter, QRectF(QPointF(0, 0), size()));
}

}  // namespace vantrel
