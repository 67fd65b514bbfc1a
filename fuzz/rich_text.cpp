// Rich-text markup (help texts, hints, descriptions) read into a document, laid out at three
// widths and painted into a bitmap: reading either succeeds or ends in ZException, and a read
// document always lays out and paints.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/ZException.h"
#include "draw/ZBitmap.h"
#include "draw/ZDrawerToZBitmap.h"
#include "fuzz/DocumentFuzz.h"
#include "tests/gui/ZRichTextStyle.h"
#include "values/ZRichText.h"

namespace {

// The font library is taken before the style loads its faces.
struct FontLibrary {
  FontLibrary() { ZFont::AddLibraryRef(); }
};

struct Setup : FontLibrary {
  ZRichTextStyle style;
  ZBitmap target{ZSize{300, 200}};
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Setup* setup = new Setup;
  if (size > 64 * 1024) return 0;
  // The first byte picks the single-line default and the owner's inverted flag.
  const uint8_t mode = size > 0 ? data[0] : 0;
  const ZString markup = ZString::FromUtf8(
      std::string_view(reinterpret_cast<const char*>(data), size).substr(size > 0 ? 1 : 0));
  ZRichText document((mode & 1) != 0);
  try {
    document.SetText(markup);
  } catch (const ZException&) {
    return 0;
  }
  ZDrawerToZBitmap drawer(&setup->target, &setup->style);
  for (const int32_t width : {1, 97, 300}) {
    int32_t used = 0;
    const int32_t height = document.MeasureDocumentHeight(drawer, -1, width, &used);
    document.MeasureMinWidth(drawer, -1);
    document.PaintInRect(drawer, ZRect{0, 0, width - 1, 199}, -1, 0, (mode & 2) != 0);
    // Painting keeps the measured results: free cells take their shares once.
    int32_t again = 0;
    FuzzRequire(document.MeasureDocumentHeight(drawer, -1, width, &again) == height &&
                again == used);
  }
  const auto copy = document.Duplicate();
  copy->PaintInRect(drawer, ZRect{0, 0, 299, 199}, (mode >> 2) & 7, 0xFF123456u, false);
  return 0;
}
