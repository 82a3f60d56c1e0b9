#pragma once

#include <vector>

#include <QtGlobal>

// The hue–chroma–tone colour space of Material 3 (CAM16 hue and chroma with
// L* as tone), in which colour schemes are derived from one seed colour.

namespace vantrel::hct {

using Argb = quint32;

// A colour as CAM16 sees it under the standard viewing conditions.
struct Cam16 {
    double hue = 0;
    double chroma = 0;
    double j = 0;  // lightness
    double m = 0;  // colourfulness
    double jstar = 0;
    double astar = 0;
    double bstar = 0;

    static Cam16 fromArgb(Argb argb);
    static Cam16 fromJch(double j, double chroma, double hue);
    // The nearest displayable colour (channels clamped).
    Argb toArgb() const;
    double distance(const Cam16& other) const;
};

struct Hct {
    double hue = 0;
    double chroma = 0;
    double tone = 0;

    static Hct fromArgb(Argb argb);
    // The colour of that hue and tone with the chroma closest to the one asked
    // that can be displayed.
    static Hct from(double hue, double chroma, double tone);
    Argb toArgb() const { return m_argb; }

private:
    Argb m_argb = 0xff000000;
};

double lstarFromArgb(Argb argb);
Argb argbFromLstar(double lstar);

// Tones of one hue and chroma.
struct TonalPalette {
    double hue = 0;
    double chroma = 0;

    static TonalPalette fromArgb(Argb argb);
    Argb tone(double tone) const { return Hct::from(hue, chroma, tone).toArgb(); }
};

// Colours of the seed's tone spread around the hue circle by how warm they look.
class TemperatureCache {
public:
    explicit TemperatureCache(const Hct& input);
    Hct complement() const;
    std::vector<Hct> analogous(int count, int divisions) const;

private:
    double relativeTemperature(const Hct& hct) const;

    Hct m_input;
    std::vector<Hct> m_byHue;  // 0 … 360 degrees
    double m_coldestTemp = 0;
    double m_warmestTemp = 0;
    double m_coldestHue = 0;
    double m_warmestHue = 0;
};

// Dark yellow-greens read as unpleasant; such a colour is lightened to tone 70.
Hct fixIfDisliked(const Hct& hct);

}  // namespace vantrel::hct
