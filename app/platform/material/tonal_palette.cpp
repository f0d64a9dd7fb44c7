/*
 * Builds a palette from a colour's hue and chroma, leaving its tone behind.
 */
#include "platform/material/tonal_palette.h"

namespace zv::material {

TonalPalette TonalPalette::fromArgb(Argb argb) {
    const Hct hct = Hct::fromArgb(argb);
    return TonalPalette(hct.hue(), hct.chroma());
}

} // namespace zv::material
