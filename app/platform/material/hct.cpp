/*
 * Converts between 8-bit sRGB colours and hue, chroma and tone, with hue and chroma from the CAM16
 * colour model and tone as L* lightness. cam16HueChroma and lstarFromArgb measure a colour;
 * solveHct goes the other way and searches for a colour, giving up chroma where sRGB cannot show
 * it. Both directions use the same viewing conditions, or a colour would not survive the round
 * trip. Linear channels and luminance run from 0 to 100, not 0 to 1. An Hct measures the colour it
 * ends up with, so its values may differ from those requested.
 */
#include "platform/material/hct.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace zv::material {
namespace {

constexpr double kPi = 3.14159265358979323846;
using Vec3 = std::array<double, 3>;
using Mat3 = std::array<Vec3, 3>;

constexpr Mat3 kSrgbToXyz{
    {{0.41233895, 0.35762064, 0.18051042}, {0.2126, 0.7152, 0.0722}, {0.01932141, 0.11916382, 0.95034478}}};
constexpr Vec3 kWhiteD65{95.047, 100.0, 108.883};
// CAM16's cone space.
constexpr Mat3 kXyzToCam16{
    {{0.401288, 0.650173, -0.051461}, {-0.250268, 1.204414, 0.045854}, {-0.002079, 0.048952, 0.953127}}};

Vec3 mul(const Mat3& m, const Vec3& v) {
    return {m[0][0] * v[0] + m[0][1] * v[1] + m[0][2] * v[2],
            m[1][0] * v[0] + m[1][1] * v[1] + m[1][2] * v[2],
            m[2][0] * v[0] + m[2][1] * v[1] + m[2][2] * v[2]};
}

// Divides the cofactors by the determinant without testing for zero, so the matrix must be
// invertible, as both colour matrices here are.
Mat3 inverse(const Mat3& m) {
    const double a = m[0][0], b = m[0][1], c = m[0][2];
    const double d = m[1][0], e = m[1][1], f = m[1][2];
    const double g = m[2][0], h = m[2][1], i = m[2][2];
    const double det = a * (e * i - f * h) - b * (d * i - f * g) + c * (d * h - e * g);
    return {{{(e * i - f * h) / det, (c * h - b * i) / det, (b * f - c * e) / det},
             {(f * g - d * i) / det, (a * i - c * g) / det, (c * d - a * f) / det},
             {(d * h - e * g) / det, (b * g - a * h) / det, (a * e - b * d) / det}}};
}

// Near black the cube root becomes too steep, so a straight line takes over below about 0.00886.
// labInvF switches at the same point, which keeps the two exact inverses.
double labF(double t) {
    constexpr double e = 216.0 / 24389.0;
    constexpr double kappa = 24389.0 / 27.0;
    return t > e ? std::cbrt(t) : (kappa * t + 16.0) / 116.0;
}

double labInvF(double ft) {
    constexpr double e = 216.0 / 24389.0;
    constexpr double kappa = 24389.0 / 27.0;
    const double ft3 = ft * ft * ft;
    return ft3 > e ? ft3 : (116.0 * ft - 16.0) / kappa;
}

double signum(double x) {
    return x < 0 ? -1.0 : (x > 0 ? 1.0 : 0.0);
}

Vec3 linearRgb(Argb argb) {
    return {linearized(int((argb >> 16) & 0xFF)), linearized(int((argb >> 8) & 0xFF)),
            linearized(int(argb & 0xFF))};
}

Argb argbFromLinear(const Vec3& rgb) {
    const int r = delinearized(rgb[0]), g = delinearized(rgb[1]), b = delinearized(rgb[2]);
    return 0xFF000000u | (Argb(r) << 16) | (Argb(g) << 8) | Argb(b);
}

// The default viewing conditions, computed once.
struct Viewing {
    double n, aw, nbb, ncb, c, nc, fl, z;
    Vec3 rgbD;
    Mat3 cam16ToXyz;
    Mat3 xyzToSrgb;

    Viewing() {
        const double adaptingLuminance = 200.0 / kPi * yFromLstar(50.0) / 100.0;
        const double surround = 2.0;
        const Vec3 w = mul(kXyzToCam16, kWhiteD65);
        // A surround of 2.0 gives f = 1.0, and from that c = 0.69 and nc = 1.0.
        const double f = 0.8 + surround / 10.0;
        c = f >= 0.9 ? 0.59 + (0.69 - 0.59) * ((f - 0.9) * 10.0)
                     : 0.525 + (0.59 - 0.525) * ((f - 0.8) * 10.0);
        double d = f * (1.0 - (1.0 / 3.6) * std::exp((-adaptingLuminance - 42.0) / 92.0));
        d = std::clamp(d, 0.0, 1.0);
        nc = f;
        // Blends between full adaptation, where d = 1 scales the white point to 100 in each
        // channel, and none, where d = 0 leaves the factor at 1.
        for (int i = 0; i < 3; ++i)
            rgbD[i] = d * (100.0 / w[i]) + 1.0 - d;
        const double k = 1.0 / (5.0 * adaptingLuminance + 1.0);
        const double k4 = k * k * k * k;
        const double k4F = 1.0 - k4;
        fl = k4 * adaptingLuminance + 0.1 * k4F * k4F * std::cbrt(5.0 * adaptingLuminance);
        n = yFromLstar(50.0) / kWhiteD65[1];
        z = 1.48 + std::sqrt(n);
        nbb = 0.725 / std::pow(n, 0.2);
        ncb = nbb;
        Vec3 rgbA;
        for (int i = 0; i < 3; ++i) {
            const double af = std::pow(fl * rgbD[i] * w[i] / 100.0, 0.42);
            rgbA[i] = 400.0 * af / (af + 27.13);
        }
        // The response to white needs fl, rgbD and nbb, so it has to come after them.
        aw = (2.0 * rgbA[0] + rgbA[1] + 0.05 * rgbA[2]) * nbb;
        cam16ToXyz = inverse(kXyzToCam16);
        xyzToSrgb = inverse(kSrgbToXyz);
    }
};

const Viewing& viewing() {
    // Built at the first call; C++ guarantees that this happens once even if several threads
    // arrive together.
    static const Viewing v;
    return v;
}

// Linear sRGB (0..100) of the CAM16 colour with lightness j, chroma c, hue h.
Vec3 linearFromJch(double j, double chroma, double hueRadians) {
    const Viewing& vc = viewing();
    // Black would divide by zero here. With alpha at 0, t and gamma are 0 as well, which leaves a
    // plain grey.
    const double alpha = (chroma == 0.0 || j == 0.0) ? 0.0 : chroma / std::sqrt(j / 100.0);
    const double t = std::pow(alpha / std::pow(1.64 - std::pow(0.29, vc.n), 0.73), 1.0 / 0.9);
    const double eHue = 0.25 * (std::cos(hueRadians + 2.0) + 3.8);
    const double ac = vc.aw * std::pow(j / 100.0, 1.0 / vc.c / vc.z);
    const double p1 = eHue * (50000.0 / 13.0) * vc.nc * vc.ncb;
    const double p2 = ac / vc.nbb;
    const double hSin = std::sin(hueRadians), hCos = std::cos(hueRadians);
    const double gamma = 23.0 * (p2 + 0.305) * t / (23.0 * p1 + 11.0 * t * hCos + 108.0 * t * hSin);
    const double a = gamma * hCos, b = gamma * hSin;
    const Vec3 rgbA{(460.0 * p2 + 451.0 * a + 288.0 * b) / 1403.0,
                    (460.0 * p2 - 891.0 * a - 261.0 * b) / 1403.0,
                    (460.0 * p2 - 220.0 * a - 6300.0 * b) / 1403.0};
    Vec3 rgbF;
    for (int i = 0; i < 3; ++i) {
        // Undoes the compression that cam16HueChroma applies, whose responses approach 400 but
        // never reach it. The sign is handled separately because a fractional power of a negative
        // number is NaN.
        const double base = std::max(0.0, 27.13 * std::abs(rgbA[i]) / (400.0 - std::abs(rgbA[i])));
        rgbF[i] = signum(rgbA[i]) * (100.0 / vc.fl) * std::pow(base, 1.0 / 0.42) / vc.rgbD[i];
    }
    return mul(vc.xyzToSrgb, mul(vc.cam16ToXyz, rgbF));
}

double yOfLinear(const Vec3& rgb) {
    return kSrgbToXyz[1][0] * rgb[0] + kSrgbToXyz[1][1] * rgb[1] + kSrgbToXyz[1][2] * rgb[2];
}

bool inGamut(const Vec3& rgb) {
    // The search ends a hair off the exact colour, so without this tolerance colours on the edge
    // of sRGB could be refused. delinearized clamps what is left over.
    constexpr double eps = 1e-4;
    for (double v : rgb)
        if (v < -eps || v > 100.0 + eps)
            return false;
    return true;
}

// The CAM16 lightness at which the colour of this chroma and hue has the
// luminance y: bracket from the usual guess outwards, then bisect.
Vec3 linearForY(double y, double chroma, double hueRadians) {
    auto f = [&](double j) { return yOfLinear(linearFromJch(j, chroma, hueRadians)) - y; };
    // For tone 50, y is about 18.4 and the guess about 47. Starting near the answer keeps the
    // bracket to a few steps.
    double lo = std::clamp(11.0 * std::sqrt(y), 0.0, 150.0), hi = lo;
    constexpr double step = 4.0;
    // Luminance grows with lightness, so the sign tells which way to go. Each step drags the other
    // end along, leaving a bracket no wider than 4.
    if (f(lo) < 0) {
        while (hi < 150.0 && f(hi) < 0) {
            lo = hi;
            hi = std::min(150.0, hi + step);
        }
    } else {
        while (lo > 0.0 && f(lo) > 0) {
            hi = lo;
            lo = std::max(0.0, lo - step);
        }
    }
    // Forty halvings shrink a bracket of 4 to under 1e-11, far finer than an 8-bit channel can
    // show.
    for (int i = 0; i < 40; ++i) {
        const double mid = 0.5 * (lo + hi);
        if (f(mid) < 0)
            lo = mid;
        else
            hi = mid;
    }
    return linearFromJch(0.5 * (lo + hi), chroma, hueRadians);
}

} // namespace

// Maps 0..255 to 0..100 through the sRGB curve; 128 gives about 21.6, not 50.
double linearized(int channel8) {
    const double n = channel8 / 255.0;
    return (n <= 0.040449936 ? n / 12.92 : std::pow((n + 0.055) / 1.055, 2.4)) * 100.0;
}

int delinearized(double linear100) {
    const double n = linear100 / 100.0;
    const double d = n <= 0.0031308 ? n * 12.92 : 1.055 * std::pow(n, 1.0 / 2.4) - 0.055;
    // Clamping absorbs values slightly outside the range, which inGamut lets through.
    return std::clamp(int(std::round(d * 255.0)), 0, 255);
}

double yFromLstar(double lstar) {
    return 100.0 * labInvF((lstar + 16.0) / 116.0);
}

double lstarFromY(double y) {
    return labF(y / 100.0) * 116.0 - 16.0;
}

double lstarFromArgb(Argb argb) {
    return lstarFromY(yOfLinear(linearRgb(argb)));
}

Argb argbFromLstar(double lstar) {
    const int c = delinearized(yFromLstar(lstar));
    return 0xFF000000u | (Argb(c) << 16) | (Argb(c) << 8) | Argb(c);
}

void labFromArgb(Argb argb, double& l, double& a, double& b) {
    const Vec3 xyz = mul(kSrgbToXyz, linearRgb(argb));
    const double fx = labF(xyz[0] / kWhiteD65[0]);
    const double fy = labF(xyz[1] / kWhiteD65[1]);
    const double fz = labF(xyz[2] / kWhiteD65[2]);
    l = 116.0 * fy - 16.0;
    a = 500.0 * (fx - fy);
    b = 200.0 * (fy - fz);
}

double sanitizeDegrees(double degrees) {
    degrees = std::fmod(degrees, 360.0);
    // fmod keeps the sign of its input, so -30 stays -30 and becomes 330 here.
    if (degrees < 0)
        degrees += 360.0;
    return degrees;
}

void cam16HueChroma(Argb argb, double& hue, double& chroma) {
    const Viewing& vc = viewing();
    const Vec3 cone = mul(kXyzToCam16, mul(kSrgbToXyz, linearRgb(argb)));
    Vec3 rgbA;
    for (int i = 0; i < 3; ++i) {
        const double dv = vc.rgbD[i] * cone[i];
        // The absolute value keeps pow from returning NaN for a negative cone response; the sign
        // returns in the next line.
        const double af = std::pow(vc.fl * std::abs(dv) / 100.0, 0.42);
        rgbA[i] = signum(dv) * 400.0 * af / (af + 27.13);
    }
    const double a = (11.0 * rgbA[0] - 12.0 * rgbA[1] + rgbA[2]) / 11.0;
    const double b = (rgbA[0] + rgbA[1] - 2.0 * rgbA[2]) / 9.0;
    const double u = (20.0 * rgbA[0] + 20.0 * rgbA[1] + 21.0 * rgbA[2]) / 20.0;
    const double p2 = (40.0 * rgbA[0] + 20.0 * rgbA[1] + rgbA[2]) / 20.0;
    hue = sanitizeDegrees(std::atan2(b, a) * 180.0 / kPi);
    const double ac = p2 * vc.nbb;
    const double j = 100.0 * std::pow(ac / vc.aw, vc.c * vc.z);
    const double huePrime = hue < 20.14 ? hue + 360.0 : hue;
    const double eHue = 0.25 * (std::cos(huePrime * kPi / 180.0 + 2.0) + 3.8);
    const double p1 = 50000.0 / 13.0 * eHue * vc.nc * vc.ncb;
    const double t = p1 * std::hypot(a, b) / (u + 0.305);
    const double alpha = std::pow(t, 0.9) * std::pow(1.64 - std::pow(0.29, vc.n), 0.73);
    chroma = alpha * std::sqrt(j / 100.0);
}

Argb solveHct(double hue, double chroma, double tone) {
    // Without chroma, or at black or white, only a grey is possible. Tones beyond 0..100 also end
    // here and are clamped to black or white.
    if (chroma < 0.0001 || tone < 0.0001 || tone > 99.9999)
        return argbFromLstar(tone);
    const double hueRadians = sanitizeDegrees(hue) * kPi / 180.0;
    const double y = yFromLstar(tone);
    Vec3 rgb = linearForY(y, chroma, hueRadians);
    if (inGamut(rgb))
        return argbFromLinear(rgb);
    // Keep hue and tone; find the largest chroma still inside sRGB.
    double lo = 0.0, hi = chroma;
    // The grey of the same luminance is the fallback if no chroma tried below fits.
    Vec3 best = linearForY(y, 0.0, hueRadians);
    // Halving works on the premise that if one chroma fits, smaller ones do too. After 28 rounds
    // even a request of 200 is narrowed to less than 1e-6.
    for (int i = 0; i < 28; ++i) {
        const double mid = 0.5 * (lo + hi);
        const Vec3 candidate = linearForY(y, mid, hueRadians);
        if (inGamut(candidate)) {
            lo = mid;
            best = candidate;
        } else {
            hi = mid;
        }
    }
    return argbFromLinear(best);
}

// Alpha is forced to opaque, so two colours that differ only in alpha give the same Hct.
Hct::Hct(Argb argb) : m_argb(argb | 0xFF000000u) {
    cam16HueChroma(m_argb, m_hue, m_chroma);
    m_tone = lstarFromArgb(m_argb);
}

Hct Hct::from(double hue, double chroma, double tone) {
    // The solved colour is measured again: asking for chroma 200 yields an Hct that reports the
    // chroma actually reached.
    return Hct(solveHct(hue, chroma, tone));
}

Hct Hct::fromArgb(Argb argb) {
    return Hct(argb);
}

} // namespace zv::material
