/*
 * Holds one hue and chroma and solves for a colour each time a tone is asked for, with no result
 * cached.
 */
#pragma once

#include "platform/material/hct.h"

namespace zv::material {

// Every tone of one hue and chroma.
class TonalPalette {
public:
    TonalPalette() = default;
    TonalPalette(double hue, double chroma) : m_hue(hue), m_chroma(chroma) {}
    static TonalPalette fromArgb(Argb argb);

    double hue() const { return m_hue; }
    double chroma() const { return m_chroma; }
    // Near black or white the gamut is narrow, so the colour returned may have less than m_chroma.
    Argb tone(double tone) const { return solveHct(m_hue, m_chroma, tone); }
    Hct hct(double tone) const { return Hct::from(m_hue, m_chroma, tone); }

private:
    double m_hue = 0;
    double m_chroma = 0;
};

} // namespace zv::material
