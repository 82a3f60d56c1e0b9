#pragma once

#include <QColor>
#include <QQuickItem>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

#include "widgets/geometry/palette.h"

namespace vantrel {

class PaletteLayer;

// The colour picker: a hue ring around a saturation/value square, each with
// a thumb. Dragging edits `color`, keeping its alpha. Hue, saturation and
// value are taken from `color` when the picker starts and are its own after
// that (a grey has no hue of its own, so reading it back would lose it).
class Palette : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)
    Q_PROPERTY(qreal colorHue READ colorHue NOTIFY hsvChanged)
    Q_PROPERTY(qreal colorSaturation READ colorSaturation NOTIFY hsvChanged)
    Q_PROPERTY(qreal colorValue READ colorValue NOTIFY hsvChanged)

public:
    explicit Palette(QQuickItem* parent = nullptr);

    QColor color() const { return m_color; }
    void setColor(const QColor& color);
    qreal colorHue() const { return m_drag.hsv().hue; }
    qreal colorSaturation() const { return m_drag.hsv().saturation; }
    qreal colorValue() const { return m_drag.hsv().value; }

    palette::PaletteGeometry geometry() const { return palette::PaletteGeometry(size()); }

signals:
    void colorChanged();
    void hsvChanged();

protected:
    void componentComplete() override;
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseUngrabEvent() override;

private:
    QPointF fromCenter(QPointF position) const;
    void handleChange();
    void layoutLayers();

    QColor m_color = Qt::red;
    palette::PaletteDrag m_drag{palette::Hsv{}};
    PaletteLayer* m_shade = nullptr;
    PaletteLayer* m_shadeThumb = nullptr;
    PaletteLayer* m_track = nullptr;
    PaletteLayer* m_trackThumb = nullptr;
    double m_shadeHue = -1;  // the hue the square was last painted with
};

}  // namespace vantrel
