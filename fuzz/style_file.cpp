// A style file: the bytes are loaded as a style resource library, given default settings, and
// every item below its root is read as a skin element (in turn with each scale mode) whose
// seven states are painted into a small bitmap as plain, film-strip, arc and rotated images,
// with and without a colorize colour. A file that cannot be used must end in a ZException.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/ZException.h"
#include "core/ZMemoryStream.h"
#include "draw/ZDrawerToZBitmap.h"
#include "draw/ZFont.h"
#include "gui/ZControl.h"
#include "widgets/styles/ZStyleElement.h"
#include "widgets/styles/ZTexturedStyle.h"

namespace {

class ZColorizedControl : public ZControl {
 public:
  ZColorizedControl() : ZControl(nullptr, ZString("fuzz")) {}
  ZValueColors GetValueColors() const override {
    ZValueColors colors;
    colors.colorizeColor = 0xC04080FFu;
    return colors;
  }
};

void PaintElement(ZStyleElement& element, int32_t variant) {
  static ZColorizedControl control;
  const double value = 0.5;
  const double origin = 0.25;
  ZBitmap target(ZSize{32, 24});
  ZDrawerToZBitmap drawer(&target);
  for (ZStyleStateImages& state : element.states) {
    state.value = variant % 2 == 1 ? &value : nullptr;
    state.secondValue = &origin;
    state.arc = variant == 3 ? 1 : 0;
    state.rotate = variant == 2 ? 1 : 0;
    state.baseAngle = 0.5;
  }
  for (uint8_t paintState = 0; paintState < 16; ++paintState)
    element.PaintState(paintState % 8 == 1 ? &control : nullptr, drawer, {1, 2, 30, 21}, paintState,
                       paintState != 5);
  element.Transpose();
  element.PaintState(&control, drawer, {0, 0, 31, 23}, 1, true);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool started = (ZFont::AddLibraryRef(), true);
  (void)started;
  std::vector<uint8_t> bytes(data, data + size);
  ZMemoryStream stream;
  stream.Attach(bytes.data(), static_cast<int64_t>(bytes.size()));
  ZTexturedStyle style;
  try {
    style.LoadResources(stream);
    style.ZStyle::ApplySettings(ZXMLItem(ZString("StyleConfiguration")));
  } catch (const ZException&) {
    return 0;
  }
  int32_t variant = 0;
  for (const ZXMLItem* item = style.GetResources().FirstSubItem(); item != nullptr;
       item = item->NextSibling(), ++variant) {
    try {
      ZStyleElement element;
      element.Load(*item, style, variant % 3 - 1);
      PaintElement(element, variant % 4);
      ZStyleElement copy;
      copy.CopyFrom(element);
      copy.ReduceOversampling();
    } catch (const ZException&) {
    }
  }
  return 0;
}
