#pragma once

#include <cstdint>

namespace zv::material {

// 0xAARRGGBB.
using Argb = std::uint32_t;

// sRGB helpers on the 0..100 scale the colour appearance maths works in.
double linearized(int channel8);
int delinearized(double linear100);
double yFromLstar(double lstar);
double lstarFromY(double y);
double lstarFromArgb(Argb argb);
Argb argbFromLstar(double lstar);
// CIE L*a*b* under D65.
void labFromArgb(Argb argb, double& l, double& a, double& b);
double sanitizeDegrees(double degrees);

// Hue and chroma from CAM16 under the default viewing conditions (average
// surround, adapting luminance of an L* 50 grey, background L* 50), tone from
// CIE L*. Building one from hue, chroma and tone finds the in-gamut sRGB colour
// with that hue and tone whose chroma is as close to the request as possible.
class Hct {
public:
    static Hct from(double hue, double chroma, double tone);
    static Hct fromArgb(Argb argb);

    double hue() const { return m_hue; }
    double chroma() const { return m_chroma; }
    double tone() const { return m_tone; }
    Argb argb() const { return m_argb; }

private:
    explicit Hct(Argb argb);
    double m_hue = 0;
    double m_chroma = 0;
    double m_tone = 0;
    Argb m_argb = 0xFF000000u;
};

// CAM16 hue and chroma of an sRGB colour.
void cam16HueChroma(Argb argb, double& hue, double& chroma);
// The sRGB colour for an HCT request, chroma reduced into the gamut.
Argb solveHct(double hue, double chroma, double tone);

} // namespace zv::material
