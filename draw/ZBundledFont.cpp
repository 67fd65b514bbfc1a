// The bundled face, DejaVu Sans (draw/fonts/, licence in draw/fonts/LICENSE), assembled into the
// library's read-only data straight from the font file.
#include <cstdint>

#include "draw/ZFontFace.h"

#ifndef LOWDRIFT_BUNDLED_FONT
#error "LOWDRIFT_BUNDLED_FONT names the bundled font file"
#endif

asm(".pushsection .rodata\n"
    ".balign 16\n"
    ".hidden lowdrift_bundled_font\n"
    ".hidden lowdrift_bundled_font_end\n"
    "lowdrift_bundled_font:\n"
    ".incbin \"" LOWDRIFT_BUNDLED_FONT "\"\n"
    "lowdrift_bundled_font_end:\n"
    ".popsection\n");

extern "C" const uint8_t lowdrift_bundled_font[];
extern "C" const uint8_t lowdrift_bundled_font_end[];

std::span<const uint8_t> ZBundledFontData() noexcept {
  return {lowdrift_bundled_font, static_cast<size_t>(lowdrift_bundled_font_end - lowdrift_bundled_font)};
}
