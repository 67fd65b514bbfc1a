// A style file: the resource library is loaded, given the default settings and initialised
// (metrics, fonts, standard bitmaps, colours), then its loaders read the resources "image" and
// "mask". A file that cannot be used must end in a ZException; a refused load leaves the style
// without a library, and an initialised style answers within its tables.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "core/ZException.h"
#include "fuzz/FontFuzz.h"
#include "fuzz/StyleFuzz.h"
#include "gui/ZStyle.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FontFuzzInput input(data, size);
  ZMemoryStream& stream = input.stream;
  ZStyle style;
  try {
    style.LoadResources(stream);
  } catch (const ZException&) {
    if (style.HasResources()) std::abort();
    return 0;
  }
  if (!InitialiseAndAskStyle(style, ZXMLItem(ZString("StyleConfiguration")))) return 0;
  // A degenerate image (a TGA of no pixels) may leave a standard bitmap empty; never negative.
  for (int32_t i = 0; i < ZStyle::kStdBitmapCount; ++i)
    if (style.GetStdBitmap(i, nullptr, 1)->Width() < 0) std::abort();
  try {
    ZBitmap image;
    style.LoadResourceBitmap(image, ZString("image"), true);
    ZAlphaMask mask;
    style.LoadResourceAlphaMask(mask, ZString("mask"), true);
  } catch (const ZException&) {
  }
  return 0;
}
