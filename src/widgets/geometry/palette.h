#pragma once

#include <QColor>
#include <QPointF>
#include <QRectF>
#include <QSizeF>

// The colour wheel: a hue ring 20 wide around a saturation/value square, and
// how pointer positions map to hue, saturation and value.

namespace vantrel::palette {

inline constexpr double kTrackWidth = 20;
inline constexpr double kTrackSquareGap = 8;
inline constexpr double kSquareRadius = 4;
inline constexpr double kShadeThumbRadius = 12;
inline constexpr double kTrackThumbRadius = 14;

struct Hsv {
    double hue = 0;  // degrees, 0 to 360
    double saturation = 0;
    double value = 0;
    bool operator==(const Hsv&) const = default;
};

// Hue, saturation and value of a colour; a grey has hue 0.
Hsv toHsv(const QColor& color);
QColor fromHsv(const Hsv& hsv, double alpha);

// (atan2(y, x) in degrees + 360) modulo 360: the hue grows clockwise from the right.
double vectorToHue(QPointF vector);
QPointF hueToVector(double hue, double radius);

class PaletteGeometry {
public:
    explicit PaletteGeometry(QSizeF size);

    QPointF center() const { return m_center; }
    double side() const { return m_side; }
    // Inner radius of the ring (m / 2 − 20) and the radius of its middle line.
    double trackRadius() const { return m_side / 2 - kTrackWidth; }
    double ringRadius() const { return m_side / 2 - kTrackWidth / 2; }
    // Half the square's side: its corners lie 8 inside the ring's inner edge;
    // 0 when the box is too small for a square.
    double squareHalfSide() const { return m_halfSide; }
    QRectF squareRect() const;

    bool inSquare(QPointF fromCenter) const;
    bool onTrack(QPointF fromCenter) const;
    // Clamped to 0..1, so a drag that leaves the square pins to its edge.
    double saturationAt(QPointF fromCenter) const;
    double valueAt(QPointF fromCenter) const;

    QPointF shadeThumbCenter(double saturation, double value) const;
    QPointF trackThumbCenter(double hue) const;

private:
    QPointF m_center;
    double m_side = 0;
    double m_halfSide = 0;
};

// A drag on the palette: starting in the square it edits saturation and
// value, starting on the ring the hue, elsewhere nothing. Positions are
// relative to the box's centre. Each handler tells whether the colour changed.
class PaletteDrag {
public:
    explicit PaletteDrag(Hsv start) : m_hsv(start) {}

    bool onStart(const PaletteGeometry& geometry, QPointF fromCenter);
    bool onUpdate(const PaletteGeometry& geometry, QPointF fromCenter);
    void onEnd();

    const Hsv& hsv() const { return m_hsv; }
    bool isSquare() const { return m_isSquare; }
    bool isTrack() const { return m_isTrack; }

private:
    void setShade(const PaletteGeometry& geometry, QPointF fromCenter);

    Hsv m_hsv;
    bool m_isSquare = false;
    bool m_isTrack = false;
};

}  // namespace vantrel::palette
