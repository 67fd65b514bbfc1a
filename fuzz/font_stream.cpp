// A font file given as a stream (a font embedded in a skin): loaded as a private face and some
// glyphs rendered and laid out. A file FreeType cannot read must end in a ZException that leaves
// the font with an empty face that measures and draws nothing.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "core/ZException.h"
#include "draw/ZAlphaMask.h"
#include "draw/ZFont.h"
#include "draw/ZFontFace.h"
#include "fuzz/FontFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FontFuzzInput input(data, size);
  ZMemoryStream& stream = input.stream;
  ZFont font;
  try {
    font.LoadFromStream(stream, size % 2 == 0, size % 3 == 0, 9 + static_cast<double>(size % 7), 0);
  } catch (const ZException&) {
    if (font.HasLoadedFace() || font.GetTextWidth("Ag") != 0) std::abort();
    return 0;
  }
  ZAlphaMask mask;
  font.RenderTextToAlphaMask(ZString(u"Ag \u00E9\u0416\n1"), mask, true);
  return 0;
}
