/*
 * Converts between points on the colour wheel and hue, saturation and value. PaletteGeometry
 * derives its measures from the box size once; PaletteDrag asks it which zone a press hit and
 * keeps that zone until onEnd. Hit tests take offsets from the centre, while thumb centres come
 * back in box coordinates.
 */
#include "widgets/geometry/palette.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace vantrel::palette {

Hsv toHsv(const QColor& color) {
    const QColor hsv = color.toHsv();
    const double hue = hsv.hsvHueF();
    // Qt reports a negative hue for colours without one, such as greys.
    return {hue < 0 ? 0.0 : hue * 360, hsv.hsvSaturationF(), hsv.valueF()};
}

QColor fromHsv(const Hsv& hsv, double alpha) {
    double hue = std::fmod(hsv.hue, 360.0);
    // fmod keeps the sign, so −30 becomes 330 here, while 360 has already become 0.
    if (hue < 0) hue += 360;
    return QColor::fromHsvF(float(hue / 360), float(std::clamp(hsv.saturation, 0.0, 1.0)),
                            float(std::clamp(hsv.value, 0.0, 1.0)), float(std::clamp(alpha, 0.0, 1.0)));
}

double vectorToHue(QPointF vector) {
    const double degrees = std::atan2(vector.y(), vector.x()) * 180 / std::numbers::pi;
    // atan2 can be negative; straight up is −90 and gives 270.
    return std::fmod(degrees + 360, 360.0);
}

QPointF hueToVector(double hue, double radius) {
    const double angle = (hue + 360) * std::numbers::pi / 180;
    return QPointF(radius * std::cos(angle), radius * std::sin(angle));
}

// m_halfSide is computed through trackRadius(), which reads m_side, so m_side must stay declared
// before it. A box of side 200 has a track radius of 80 and a half side of 72 / √2, about 50.9.
PaletteGeometry::PaletteGeometry(QSizeF size)
    : m_center(size.width() / 2, size.height() / 2),
      m_side(std::max(0.0, std::min(size.width(), size.height()))),
      m_halfSide(std::max(0.0, (trackRadius() - kTrackSquareGap) / std::numbers::sqrt2)) {}

QRectF PaletteGeometry::squareRect() const {
    return QRectF(m_center - QPointF(m_halfSide, m_halfSide), QSizeF(2 * m_halfSide, 2 * m_halfSide));
}

bool PaletteGeometry::inSquare(QPointF d) const { return std::abs(d.x()) < m_halfSide && std::abs(d.y()) < m_halfSide; }

bool PaletteGeometry::onTrack(QPointF d) const {
    const double distance = std::hypot(d.x(), d.y());
    return trackRadius() <= distance && distance <= m_side / 2;
}

double PaletteGeometry::saturationAt(QPointF d) const {
    // Without a square there is nothing to divide by, so the middle is returned.
    if (m_halfSide <= 0) return 0.5;
    return std::clamp(d.x() * 0.5 / m_halfSide + 0.5, 0.0, 1.0);
}

double PaletteGeometry::valueAt(QPointF d) const {
    if (m_halfSide <= 0) return 0.5;
    // y grows downward, so the top edge gives 1 and the bottom edge 0.
    return std::clamp(0.5 - d.y() * 0.5 / m_halfSide, 0.0, 1.0);
}

QPointF PaletteGeometry::shadeThumbCenter(double saturation, double value) const {
    // Inverse of saturationAt and valueAt for values within 0 to 1.
    return m_center + QPointF((saturation - 0.5) * m_halfSide / 0.5, (0.5 - value) * m_halfSide / 0.5);
}

QPointF PaletteGeometry::trackThumbCenter(double hue) const { return m_center + hueToVector(hue, ringRadius()); }

bool PaletteDrag::onStart(const PaletteGeometry& geometry, QPointF d) {
    m_isSquare = geometry.inSquare(d);
    m_isTrack = geometry.onTrack(d);
    if (m_isSquare) {
        setShade(geometry, d);
    } else if (m_isTrack) {
        m_hsv.hue = vectorToHue(d);
    } else {
        return false;
    }
    return true;
}

bool PaletteDrag::onUpdate(const PaletteGeometry& geometry, QPointF d) {
    // The zone is not tested again: a pointer that strays keeps editing what it started on. A
    // press that hit neither zone leaves both flags false, and updates do nothing.
    if (m_isSquare) {
        m_isTrack = false;
        setShade(geometry, d);
    } else if (m_isTrack) {
        m_isSquare = false;
        m_hsv.hue = vectorToHue(d);
    } else {
        return false;
    }
    return true;
}

void PaletteDrag::onEnd() {
    m_isSquare = false;
    m_isTrack = false;
}

void PaletteDrag::setShade(const PaletteGeometry& geometry, QPointF d) {
    m_hsv.saturation = geometry.saturationAt(d);
    m_hsv.value = geometry.valueAt(d);
}

}  // namespace vantrel::palette
