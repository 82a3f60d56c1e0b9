/*
 * Shows a colour picker as four child layers and turns mouse drags into a colour. Mouse positions,
 * taken from the centre, go to m_drag, which holds the hue, saturation and value; when it reports
 * a change, handleChange() repaints the square if the hue moved, places the thumbs and writes the
 * colour last. Moving a thumb changes only the position of its layer, not the painted content.
 */
#include "widgets/items/palette_item.h"

#include <functional>

#include <QCursor>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace vantrel {

using namespace palette;

// One layer of the palette, painted only when its own inputs change: the
// ring never, the square with the hue, the thumbs not at all (they move).
class PaletteLayer : public QQuickPaintedItem {
public:
    using Painter = std::function<void(QPainter*, QSizeF)>;
    // The callback gets the layer's own size, so it can draw in local coordinates.
    PaletteLayer(QQuickItem* parent, Painter painter) : QQuickPaintedItem(parent), m_painter(std::move(painter)) {
        setAntialiasing(true);
    }
    void paint(QPainter* painter) override {
        painter->setRenderHint(QPainter::Antialiasing);
        m_painter(painter, size());
    }

private:
    Painter m_painter;
};

namespace {

constexpr double kThumbStrokeOuter = 5;
constexpr double kThumbStrokeInner = 3;

// Both circles share one radius: a black stroke 5 wide under a white one 3 wide leaves 1 pixel of
// black on each side of the white.
void paintThumb(QPainter* painter, QSizeF size, double radius) {
    const QPointF centre(size.width() / 2, size.height() / 2);
    painter->setBrush(Qt::NoBrush);
    painter->setPen(QPen(Qt::black, kThumbStrokeOuter));
    painter->drawEllipse(centre, radius, radius);
    painter->setPen(QPen(Qt::white, kThumbStrokeInner));
    painter->drawEllipse(centre, radius, radius);
}

QColor pureHue(double hue) { return fromHsv({hue, 1, 1}, 1); }

}  // namespace

Palette::Palette(QQuickItem* parent) : QQuickItem(parent) {
    setAcceptedMouseButtons(Qt::LeftButton);
    setActiveFocusOnTab(true);
    setCursor(Qt::PointingHandCursor);
    // Starts from the default colour; a colour assigned in QML arrives later and is taken up in
    // componentComplete().
    m_drag = PaletteDrag(toHsv(m_color));

    // The layers are siblings stacked in order of creation, so each thumb must be created after
    // the layer it lies on. This one runs from white to the pure hue left to right, then from
    // transparent to black downwards: the top right corner is the pure hue and the bottom edge is
    // black.
    m_shade = new PaletteLayer(this, [this](QPainter* painter, QSizeF size) {
        const PaletteGeometry geometry(size);
        const QRectF square = geometry.squareRect();
        if (square.isEmpty()) return;
        QPainterPath shape;
        shape.addRoundedRect(square, kSquareRadius, kSquareRadius);
        QLinearGradient saturation(square.topLeft(), square.topRight());
        saturation.setColorAt(0, Qt::white);
        saturation.setColorAt(1, pureHue(colorHue()));
        painter->fillPath(shape, saturation);
        QLinearGradient value(square.topLeft(), square.bottomLeft());
        value.setColorAt(0, Qt::transparent);
        value.setColorAt(1, Qt::black);
        painter->fillPath(shape, value);
    });
    m_shadeThumb = new PaletteLayer(this, [](QPainter* painter, QSizeF size) {
        paintThumb(painter, size, kShadeThumbRadius);
    });
    m_track = new PaletteLayer(this, [](QPainter* painter, QSizeF size) {
        const PaletteGeometry geometry(size);
        // A stroke is centred on its path, so the circle is one track width smaller than the side.
        // With a side of 200 its radius is 100 less half the track, and the outer edge of the
        // stroke lies at 100.
        const double diameter = geometry.side() - kTrackWidth;
        if (diameter <= 0) return;
        const QRectF square(geometry.center() - QPointF(diameter / 2, diameter / 2), QSizeF(diameter, diameter));
        for (int degree = 0; degree < 360; ++degree) {
            // Each arc overlaps the next, so no seam shows. Qt counts angles
            // anticlockwise; the ring's run clockwise on screen.
            QPainterPath arc;
            // Starts are 1 degree apart and each arc spans 1.5, so neighbours share half a degree.
            arc.arcMoveTo(square, -(degree - 0.5));
            arc.arcTo(square, -(degree - 0.5), 1.5);
            // Flat caps end at the arc's angle; round or square ones would reach half a track
            // width into the neighbouring hues.
            painter->strokePath(arc, QPen(pureHue(degree), kTrackWidth, Qt::SolidLine, Qt::FlatCap));
        }
    });
    m_trackThumb = new PaletteLayer(this, [](QPainter* painter, QSizeF size) {
        paintThumb(painter, size, kTrackThumbRadius);
    });
}

// Leaves m_drag and the thumbs alone. handleChange() writes through here as well, and taking the
// hue back from a black or grey would lose it.
void Palette::setColor(const QColor& color) {
    if (color == m_color) return;
    m_color = color;
    emit colorChanged();
}

void Palette::componentComplete() {
    QQuickItem::componentComplete();
    // QML has assigned the initial properties by now, so this is where the starting colour sets
    // the hue, saturation and value.
    m_drag = PaletteDrag(toHsv(m_color));
    emit hsvChanged();
    m_shadeHue = colorHue();
    m_shade->update();
    layoutLayers();
}

void Palette::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) {
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    // The layers are children and follow a plain move by themselves; only a new size needs a
    // layout.
    if (newGeometry.size() != oldGeometry.size()) layoutLayers();
}

void Palette::layoutLayers() {
    const PaletteGeometry geometry = this->geometry();
    for (PaletteLayer* layer : {m_shade, m_track}) layer->setSize(size());
    const auto placeThumb = [](PaletteLayer* layer, QPointF centre, double radius) {
        // The stroke reaches half its width beyond the radius, and the layer leaves room for all
        // of it. A radius of 10 gives an extent of 30: 15 from the centre, of which the ring uses
        // 12.5.
        const double extent = 2 * (radius + kThumbStrokeOuter);
        layer->setSize(QSizeF(extent, extent));
        layer->setPosition(centre - QPointF(extent / 2, extent / 2));
    };
    placeThumb(m_shadeThumb, geometry.shadeThumbCenter(colorSaturation(), colorValue()), kShadeThumbRadius);
    placeThumb(m_trackThumb, geometry.trackThumbCenter(colorHue()), kTrackThumbRadius);
}

QPointF Palette::fromCenter(QPointF position) const { return position - geometry().center(); }

void Palette::handleChange() {
    const double hue = colorHue();
    emit hsvChanged();
    // Saturation and value only move the thumb over the square, so just a new hue repaints it.
    if (hue != m_shadeHue) {
        m_shadeHue = hue;
        m_shade->update();
    }
    layoutLayers();
    // The alpha comes from the present colour, as a drag does not edit it. By the time
    // colorChanged goes out, the HSV properties and the thumbs are up to date.
    setColor(fromHsv(m_drag.hsv(), m_color.alphaF()));
}

void Palette::mousePressEvent(QMouseEvent* event) {
    // Accepted wherever it lands, so that the moves and the release come to this item.
    event->accept();
    if (m_drag.onStart(geometry(), fromCenter(event->position()))) handleChange();
}

void Palette::mouseMoveEvent(QMouseEvent* event) {
    if (m_drag.onUpdate(geometry(), fromCenter(event->position()))) handleChange();
}

void Palette::mouseReleaseEvent(QMouseEvent*) { m_drag.onEnd(); }

// When the grab is taken away no release follows, so the drag has to end here.
void Palette::mouseUngrabEvent() { m_drag.onEnd(); }

}  // namespace vantrel
