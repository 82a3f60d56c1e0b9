/*
 * Measures display colours as hue, chroma and tone, finds the display colour for a wanted hue,
 * chroma and tone, and picks related hues by how warm or cold they look. Measuring runs from sRGB
 * through XYZ to CAM16, while tone comes separately from luminance. Solving goes the other way by
 * trial: it searches lightness inside a search over chroma, and measures each clipped result
 * again. TemperatureCache solves a whole wheel of hues once, and its queries then only read that
 * wheel. The CAM16 conversions share one set of viewing conditions, which is constant once built.
 */
#include "models/hct.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>

namespace vantrel::hct {

namespace {

constexpr double kWhite[3] = {95.047, 100.0, 108.883};

double radians(double degrees) { return degrees * std::numbers::pi / 180.0; }
double degrees(double radians) { return radians * 180.0 / std::numbers::pi; }
// Brings an angle into one turn. std::fmod keeps the sign of its input, hence the added turn: -30
// becomes 330, and 725 becomes 5.
double sanitizeDegrees(double degrees) {
    degrees = std::fmod(degrees, 360.0);
    return degrees < 0 ? degrees + 360.0 : degrees;
}
double signum(double x) { return x < 0 ? -1.0 : (x > 0 ? 1.0 : 0.0); }

int red(Argb argb) { return int((argb >> 16) & 0xff); }
int green(Argb argb) { return int((argb >> 8) & 0xff); }
int blue(Argb argb) { return int(argb & 0xff); }

// Turns a channel of 0 to 255 into linear light of 0 to 100. Channel 10 (0.039) still takes the
// straight part of the curve, and channel 11 (0.043) the power part.
double linearized(int channel) {
    const double normalized = channel / 255.0;
    return normalized <= 0.040449936 ? normalized / 12.92 * 100.0 : std::pow((normalized + 0.055) / 1.055, 2.4) * 100.0;
}

// The way back from linearized, rounded to a whole channel. Negative light takes the straight
// branch, so std::pow never gets a negative base, and the clamp then clips it to 0; light of 120
// clips to 255. This is where colours the display cannot show lose their exact hue and tone.
int delinearized(double linear) {
    const double normalized = linear / 100.0;
    const double value =
        normalized <= 0.0031308 ? normalized * 12.92 : 1.055 * std::pow(normalized, 1.0 / 2.4) - 0.055;
    return std::clamp(int(std::lround(value * 255.0)), 0, 255);
}

Argb argbFromXyz(double x, double y, double z) {
    const double r = 3.2413774792388685 * x - 1.5376652402851851 * y - 0.49885366846268053 * z;
    const double g = -0.9691452513005321 * x + 1.8758853451067872 * y + 0.04156585616912061 * z;
    const double b = 0.05562093689691305 * x - 0.20395524564742123 * y + 1.0571799111220335 * z;
    return 0xff000000u | Argb(delinearized(r)) << 16 | Argb(delinearized(g)) << 8 | Argb(delinearized(b));
}

void xyzFromArgb(Argb argb, double xyz[3]) {
    const double r = linearized(red(argb));
    const double g = linearized(green(argb));
    const double b = linearized(blue(argb));
    xyz[0] = 0.41233895 * r + 0.35762064 * g + 0.18051042 * b;
    xyz[1] = 0.2126 * r + 0.7152 * g + 0.0722 * b;
    xyz[2] = 0.01932141 * r + 0.11916382 * g + 0.95034478 * b;
}

// The CIE L*a*b* curve: a cube root, with a straight line near black where the root would be too
// steep.
double labF(double t) {
    constexpr double e = 216.0 / 24389.0;
    constexpr double kappa = 24389.0 / 27.0;
    return t > e ? std::cbrt(t) : (kappa * t + 16) / 116;
}

double labInvf(double ft) {
    constexpr double e = 216.0 / 24389.0;
    constexpr double kappa = 24389.0 / 27.0;
    const double ft3 = ft * ft * ft;
    // Cubing first lets the test use the same threshold as labF, so both take the matching branch
    // and undo each other.
    return ft3 > e ? ft3 : (116 * ft - 16) / kappa;
}

// Luminance on a scale of 0 to 100 for a tone on the same scale. Tone 50 gives (66 / 116) cubed,
// or about 18.4, far less than half the light of white.
double yFromLstar(double lstar) { return 100.0 * labInvf((lstar + 16.0) / 116.0); }

// The standard viewing conditions: D65, a mid-grey background, average surround.
struct Viewing {
    double n, aw, nbb, ncb, c, nc, fl, flRoot, z;
    double rgbD[3];

    // The order of the steps matters: the white point's response `aw` needs rgbD, fl and nbb,
    // which in turn need the luminance and n worked out before them.
    Viewing() {
        const double adaptingLuminance = (200.0 / std::numbers::pi) * yFromLstar(50.0) / 100.0;
        const double rW = kWhite[0] * 0.401288 + kWhite[1] * 0.650173 + kWhite[2] * -0.051461;
        const double gW = kWhite[0] * -0.250268 + kWhite[1] * 1.204414 + kWhite[2] * 0.045854;
        const double bW = kWhite[0] * -0.002079 + kWhite[1] * 0.048952 + kWhite[2] * 0.953127;
        const double f = 0.8 + 2.0 / 10.0;
        // With f at 1.0 the first branch applies and gives c = 0.59 + 0.1 = 0.69.
        c = f >= 0.9 ? 0.59 + (0.69 - 0.59) * ((f - 0.9) * 10.0) : 0.525 + (0.59 - 0.525) * ((f - 0.8) * 10.0);
        double d = f * (1.0 - (1.0 / 3.6) * std::exp((-adaptingLuminance - 42.0) / 92.0));
        d = std::clamp(d, 0.0, 1.0);
        nc = f;
        rgbD[0] = d * (100.0 / rW) + 1.0 - d;
        rgbD[1] = d * (100.0 / gW) + 1.0 - d;
        rgbD[2] = d * (100.0 / bW) + 1.0 - d;
        const double k = 1.0 / (5.0 * adaptingLuminance + 1.0);
        const double k4 = k * k * k * k;
        const double k4F = 1.0 - k4;
        fl = k4 * adaptingLuminance + 0.1 * k4F * k4F * std::cbrt(5.0 * adaptingLuminance);
        n = yFromLstar(50.0) / kWhite[1];
        z = 1.48 + std::sqrt(n);
        nbb = 0.725 / std::pow(n, 0.2);
        ncb = nbb;
        double rgbA[3];
        const double rgbW[3] = {rW, gW, bW};
        for (int i = 0; i < 3; ++i) {
            const double factor = std::pow(fl * rgbD[i] * rgbW[i] / 100.0, 0.42);
            rgbA[i] = 400.0 * factor / (factor + 27.13);
        }
        // The same weighted sum as p2 times nbb in Cam16::fromArgb. Dividing by it there puts
        // white at a lightness of about 100, so the two formulas have to change together.
        aw = (2.0 * rgbA[0] + rgbA[1] + 0.05 * rgbA[2]) * nbb;
        flRoot = std::pow(fl, 0.25);
    }
};

const Viewing& viewing() {
    // Built on the first call and shared from then on; C++ makes the initialisation of a local
    // static safe when several threads arrive at once.
    static const Viewing v;
    return v;
}

// Fills in the coordinates that distance() compares. It reads j, m and hue, so those must be set
// before the call.
void setStars(Cam16& cam) {
    cam.jstar = (1.0 + 100.0 * 0.007) * cam.j / (1.0 + 0.007 * cam.j);
    const double mstar = 1.0 / 0.0228 * std::log1p(0.0228 * cam.m);
    cam.astar = mstar * std::cos(radians(cam.hue));
    cam.bstar = mstar * std::sin(radians(cam.hue));
}

// The CAM16 colour of that hue and chroma whose clipped display colour has
// the tone asked, searched over lightness; none when no such colour is close.
std::optional<Cam16> findCamByJ(double hue, double chroma, double tone) {
    double low = 0;
    double high = 100;
    double bestDl = 1000;
    double bestDe = 1000;
    std::optional<Cam16> best;
    // Each pass halves the range, so the 100 units shrink below 0.01 after at most 14 passes. The
    // bisection relies on the clipped tone rising with lightness.
    while (std::abs(low - high) > 0.01) {
        const double mid = low + (high - low) / 2;
        const Argb clipped = Cam16::fromJch(mid, chroma, hue).toArgb();
        const double clippedLstar = lstarFromArgb(clipped);
        const double dL = std::abs(tone - clippedLstar);
        // Only a colour within 0.2 of the wanted tone is worth the second measurement.
        if (dL < 0.2) {
            const Cam16 camClipped = Cam16::fromArgb(clipped);
            // Compares the clipped colour with one of its own lightness and chroma at the wanted
            // hue, so dE shows how far clipping turned the hue. Lost chroma does not count here,
            // and the colour returned may have less than was asked.
            const double dE = camClipped.distance(Cam16::fromJch(camClipped.j, camClipped.chroma, hue));
            if (dE <= 1.0 && dE <= bestDe) {
                bestDl = dL;
                bestDe = dE;
                best = camClipped;
            }
        }
        if (bestDl == 0 && bestDe == 0) break;
        if (clippedLstar < tone) low = mid;
        else high = mid;
    }
    return best;
}

Argb solveToArgb(double hue, double chroma, double lstar) {
    // Nearly colourless requests, and tones that round to 0 or 100, become a plain grey of that
    // tone. A tone of 99.4 is still solved, while 99.5 is not.
    if (chroma < 1.0 || std::round(lstar) <= 0.0 || std::round(lstar) >= 100.0) return argbFromLstar(lstar);
    hue = sanitizeDegrees(hue);
    double high = chroma;
    double mid = chroma;
    double low = 0;
    bool firstLoop = true;
    std::optional<Cam16> answer;
    while (std::abs(low - high) >= 0.4) {
        const auto possible = findCamByJ(hue, mid, lstar);
        // The full chroma is tried first, since success there needs no search. The `continue`
        // leaves both bounds alone, so the halving starts from the whole range: after a failure at
        // 48, the next try is 24.
        if (firstLoop) {
            if (possible) return possible->toArgb();
            firstLoop = false;
            mid = low + (high - low) / 2;
            continue;
        }
        // A failure lowers the ceiling and a success raises the floor, so `answer` ends as the
        // highest chroma that worked. From 48, seven halvings bring the gap to 0.375, below the
        // limit of 0.4.
        if (!possible) high = mid;
        else {
            answer = possible;
            low = mid;
        }
        mid = low + (high - low) / 2;
    }
    // If no chroma worked, the tone is kept and the colour given up.
    return answer ? answer->toArgb() : argbFromLstar(lstar);
}

double rawTemperature(const Hct& color) {
    double xyz[3];
    xyzFromArgb(color.toArgb(), xyz);
    const double fx = labF(xyz[0] / kWhite[0]);
    const double fy = labF(xyz[1] / kWhite[1]);
    const double fz = labF(xyz[2] / kWhite[2]);
    const double a = 500.0 * (fx - fy);
    const double b = 200.0 * (fy - fz);
    const double hue = sanitizeDegrees(degrees(std::atan2(b, a)));
    const double chroma = std::hypot(a, b);
    // The hue here is the L*a*b* hue, not the CAM16 one. Warmth peaks at 50 degrees and is lowest
    // at 230, growing with chroma in both directions; a pure grey sits at -0.5.
    return -0.5 + 0.02 * std::pow(chroma, 1.07) * std::cos(radians(sanitizeDegrees(hue - 50.0)));
}

// Tests the arc that runs upwards from a to b, across 0 if need be. From 350 to 20, an angle of 10
// is inside and 180 is not. Equal ends take in the whole circle.
bool isBetween(double angle, double a, double b) {
    return a < b ? (a <= angle && angle <= b) : (a <= angle || angle <= b);
}

}  // namespace

Cam16 Cam16::fromArgb(Argb argb) {
    const Viewing& v = viewing();
    double xyz[3];
    xyzFromArgb(argb, xyz);
    const double rC = 0.401288 * xyz[0] + 0.650173 * xyz[1] - 0.051461 * xyz[2];
    const double gC = -0.250268 * xyz[0] + 1.204414 * xyz[1] + 0.045854 * xyz[2];
    const double bC = -0.002079 * xyz[0] + 0.048952 * xyz[1] + 0.953127 * xyz[2];
    const double rgbC[3] = {rC, gC, bC};
    double rgbA[3];
    for (int i = 0; i < 3; ++i) {
        const double d = v.rgbD[i] * rgbC[i];
        // A channel can be negative after the matrix, and std::pow gives NaN for a negative base
        // with a fractional exponent. The size is therefore compressed alone and the sign put back
        // afterwards.
        const double af = std::pow(v.fl * std::abs(d) / 100.0, 0.42);
        rgbA[i] = signum(d) * 400.0 * af / (af + 27.13);
    }
    const double a = (11.0 * rgbA[0] - 12.0 * rgbA[1] + rgbA[2]) / 11.0;
    const double b = (rgbA[0] + rgbA[1] - 2.0 * rgbA[2]) / 9.0;
    const double u = (20.0 * rgbA[0] + 20.0 * rgbA[1] + 21.0 * rgbA[2]) / 20.0;
    const double p2 = (40.0 * rgbA[0] + 20.0 * rgbA[1] + rgbA[2]) / 20.0;
    const double hue = sanitizeDegrees(degrees(std::atan2(b, a)));
    const double ac = p2 * v.nbb;
    Cam16 cam;
    cam.hue = hue;
    cam.j = 100.0 * std::pow(ac / v.aw, v.c * v.z);
    // A full turn added to the hue leaves the cosine below unchanged, which is why toArgb can use
    // the plain hue and still match.
    const double huePrime = hue < 20.14 ? hue + 360 : hue;
    const double eHue = 0.25 * (std::cos(radians(huePrime) + 2.0) + 3.8);
    const double p1 = 50000.0 / 13.0 * eHue * v.nc * v.ncb;
    const double t = p1 * std::hypot(a, b) / (u + 0.305);
    const double alpha = std::pow(t, 0.9) * std::pow(1.64 - std::pow(0.29, v.n), 0.73);
    cam.chroma = alpha * std::sqrt(cam.j / 100.0);
    cam.m = cam.chroma * v.flRoot;
    setStars(cam);
    return cam;
}

Cam16 Cam16::fromJch(double j, double chroma, double hue) {
    Cam16 cam;
    cam.j = j;
    cam.chroma = chroma;
    cam.hue = hue;
    cam.m = chroma * viewing().flRoot;
    setStars(cam);
    return cam;
}

Argb Cam16::toArgb() const {
    const Viewing& v = viewing();
    // Black has j of 0 and would divide by zero. An alpha of 0 makes t and gamma 0 as well, which
    // leaves a grey of the given lightness.
    const double alpha = (chroma == 0.0 || j == 0.0) ? 0.0 : chroma / std::sqrt(j / 100.0);
    const double t = std::pow(alpha / std::pow(1.64 - std::pow(0.29, v.n), 0.73), 1.0 / 0.9);
    const double hRad = radians(hue);
    const double eHue = 0.25 * (std::cos(hRad + 2.0) + 3.8);
    const double ac = v.aw * std::pow(j / 100.0, 1.0 / v.c / v.z);
    const double p1 = eHue * (50000.0 / 13.0) * v.nc * v.ncb;
    const double p2 = ac / v.nbb;
    const double hSin = std::sin(hRad);
    const double hCos = std::cos(hRad);
    // Solves the chroma equation of fromArgb backwards for the length of (a, b); the hue then
    // gives its direction.
    const double gamma = 23.0 * (p2 + 0.305) * t / (23.0 * p1 + 11.0 * t * hCos + 108.0 * t * hSin);
    const double a = gamma * hCos;
    const double b = gamma * hSin;
    const double rgbA[3] = {(460.0 * p2 + 451.0 * a + 288.0 * b) / 1403.0,
                            (460.0 * p2 - 891.0 * a - 261.0 * b) / 1403.0,
                            (460.0 * p2 - 220.0 * a - 6300.0 * b) / 1403.0};
    double rgbF[3];
    for (int i = 0; i < 3; ++i) {
        // Undoes the compression in fromArgb. For a response beyond 400 the fraction turns
        // negative, and the maximum makes it 0 before std::pow could return NaN.
        const double base = std::max(0.0, 27.13 * std::abs(rgbA[i]) / (400.0 - std::abs(rgbA[i])));
        rgbF[i] = signum(rgbA[i]) * (100.0 / v.fl) * std::pow(base, 1.0 / 0.42) / v.rgbD[i];
    }
    const double x = 1.86206786 * rgbF[0] - 1.01125463 * rgbF[1] + 0.14918677 * rgbF[2];
    const double y = 0.38752654 * rgbF[0] + 0.62144744 * rgbF[1] - 0.00897398 * rgbF[2];
    const double z = -0.01584150 * rgbF[0] - 0.03412294 * rgbF[1] + 1.04996444 * rgbF[2];
    return argbFromXyz(x, y, z);
}

double Cam16::distance(const Cam16& other) const {
    const double dJ = jstar - other.jstar;
    const double dA = astar - other.astar;
    const double dB = bstar - other.bstar;
    // The power flattens large differences. The limit of 1.0 in findCamByJ corresponds to a
    // straight distance of about 0.58 between the star coordinates.
    return 1.41 * std::pow(std::sqrt(dJ * dJ + dA * dA + dB * dB), 0.63);
}

double lstarFromArgb(Argb argb) {
    double xyz[3];
    xyzFromArgb(argb, xyz);
    return 116.0 * labF(xyz[1] / 100.0) - 16.0;
}

// The grey of a tone, with equal channels: tone 50 gives 119 for each.
Argb argbFromLstar(double lstar) {
    const int component = delinearized(yFromLstar(lstar));
    return 0xff000000u | Argb(component) << 16 | Argb(component) << 8 | Argb(component);
}

Hct Hct::fromArgb(Argb argb) {
    const Cam16 cam = Cam16::fromArgb(argb);
    Hct hct;
    hct.hue = cam.hue;
    hct.chroma = cam.chroma;
    hct.tone = lstarFromArgb(argb);
    hct.m_argb = argb;
    return hct;
}

// The fields are measured from the colour that was found, not copied from the arguments. Chroma
// can come out lower than asked, and hue and tone can shift slightly.
Hct Hct::from(double hue, double chroma, double tone) { return fromArgb(solveToArgb(hue, chroma, tone)); }

TonalPalette TonalPalette::fromArgb(Argb argb) {
    const Hct hct = Hct::fromArgb(argb);
    return TonalPalette{hct.hue, hct.chroma};
}

TemperatureCache::TemperatureCache(const Hct& input) : m_input(input) {
    // Both 0 and 360 are stored, so a hue of 359.6, rounded to 360, still has an entry. Each entry
    // costs a full solve, which makes building the cache the expensive part.
    for (int hue = 0; hue <= 360; ++hue) m_byHue.push_back(Hct::from(hue, input.chroma, input.tone));
    std::vector<Hct> byTemp = m_byHue;
    // The input takes part in the search for the extremes, so its own relative temperature stays
    // between 0 and 1.
    byTemp.push_back(input);
    const auto coldest = std::min_element(byTemp.begin(), byTemp.end(), [](const Hct& a, const Hct& b) {
        return rawTemperature(a) < rawTemperature(b);
    });
    const auto warmest = std::max_element(byTemp.begin(), byTemp.end(), [](const Hct& a, const Hct& b) {
        return rawTemperature(a) < rawTemperature(b);
    });
    m_coldestTemp = rawTemperature(*coldest);
    m_warmestTemp = rawTemperature(*warmest);
    m_coldestHue = coldest->hue;
    m_warmestHue = warmest->hue;
}

double TemperatureCache::relativeTemperature(const Hct& hct) const {
    const double range = m_warmestTemp - m_coldestTemp;
    // Without any spread in temperature the division would be by zero, so each colour counts as
    // halfway.
    if (range == 0) return 0.5;
    return (rawTemperature(hct) - m_coldestTemp) / range;
}

Hct TemperatureCache::complement() const {
    const double range = m_warmestTemp - m_coldestTemp;
    // The coldest and warmest hues cut the wheel into two arcs. The search runs over the arc that
    // does not hold the input, so the complement lies across the wheel from it.
    const bool coldToWarm = isBetween(m_input.hue, m_coldestHue, m_warmestHue);
    const double startHue = coldToWarm ? m_warmestHue : m_coldestHue;
    const double endHue = coldToWarm ? m_coldestHue : m_warmestHue;
    double smallestError = 1000;
    Hct answer = m_byHue[std::size_t(std::lround(m_input.hue)) % 361];
    // The target mirrors the input's temperature: an input at 0.3 looks for the hue nearest to
    // 0.7.
    const double complementTemp = 1.0 - relativeTemperature(m_input);
    for (int addend = 0; addend <= 360; ++addend) {
        const double hue = sanitizeDegrees(startHue + addend);
        if (!isBetween(hue, startHue, endHue)) continue;
        const Hct& possible = m_byHue[std::size_t(std::lround(hue)) % 361];
        const double relative = range == 0 ? 0.5 : (rawTemperature(possible) - m_coldestTemp) / range;
        const double error = std::abs(complementTemp - relative);
        if (error < smallestError) {
            smallestError = error;
            answer = possible;
        }
    }
    return answer;
}

std::vector<Hct> TemperatureCache::analogous(int count, int divisions) const {
    const int startHue = int(std::lround(m_input.hue)) % 360;
    const Hct& startHct = m_byHue[std::size_t(startHue)];
    double lastTemp = relativeTemperature(startHct);
    std::vector<Hct> all{startHct};

    double absoluteTotal = 0;
    // Adds up the temperature changes over a full turn, rises and falls alike. A `divisions`-th
    // part of that sum is one step, so hues end up evenly spaced by temperature rather than by
    // degrees.
    for (int i = 0; i < 360; ++i) {
        const double temp = relativeTemperature(m_byHue[std::size_t((startHue + i) % 360)]);
        absoluteTotal += std::abs(temp - lastTemp);
        lastTemp = temp;
    }
    const double tempStep = absoluteTotal / divisions;
    double totalDelta = 0;
    lastTemp = relativeTemperature(startHct);
    for (int addend = 1; int(all.size()) < divisions; ++addend) {
        const Hct& hct = m_byHue[std::size_t((startHue + addend) % 360)];
        const double temp = relativeTemperature(hct);
        totalDelta += std::abs(temp - lastTemp);
        // With a total of 6 and 12 divisions a step is 0.5: the second hue is taken once the
        // changes add up to 0.5, the third at 1.0. A sharp jump can enter the same hue more than
        // once.
        bool satisfied = totalDelta >= int(all.size()) * tempStep;
        int indexAddend = 1;
        while (satisfied && int(all.size()) < divisions) {
            all.push_back(hct);
            satisfied = totalDelta >= (int(all.size()) + indexAddend) * tempStep;
            ++indexAddend;
        }
        lastTemp = temp;
        // Rounding can leave the sum just short of the last step after a full turn. The remaining
        // places then get the current hue, which also ends the outer loop.
        if (addend >= 360) {
            while (int(all.size()) < divisions) all.push_back(hct);
        }
    }

    std::vector<Hct> answers{m_input};
    const int size = int(all.size());
    // Splits the neighbours around the input: a count of 5 gives two on each side, and 4 gives one
    // before and two after. Inserting at the front keeps the result in wheel order. The double
    // remainder turns -1 into 11 for a list of 12.
    const int ccw = (count - 1) / 2;
    for (int i = 1; i <= ccw; ++i) answers.insert(answers.begin(), all[std::size_t(((-i % size) + size) % size)]);
    const int cw = count - ccw - 1;
    for (int i = 1; i <= cw; ++i) answers.push_back(all[std::size_t(i % size)]);
    return answers;
}

Hct fixIfDisliked(const Hct& hct) {
    const double hue = std::round(hct.hue);
    // Catches dark yellow-greens with visible chroma and lifts them to tone 70. Rounding comes
    // first, so a tone of 64.4 is changed and 64.6 is left alone.
    const bool disliked = hue >= 90.0 && hue <= 111.0 && std::round(hct.chroma) > 16.0 && std::round(hct.tone) < 65.0;
    return disliked ? Hct::from(hct.hue, hct.chroma, 70.0) : hct;
}

}  // namespace vantrel::hct
