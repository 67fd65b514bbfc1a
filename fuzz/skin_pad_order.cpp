// Reads outside bytes as skin elements: each "xypad" and "order" below the root is loaded onto a
// skin XY pad (4 to 8 points by its place) or a skin order control over a cache with a handle
// picture and a strip, then painted. Whatever the element holds, the load ends normally or with
// ZException, a refused load leaves the control as it was, and the document is not changed.
#include <cstddef>
#include <algorithm>
#include <cstdint>

#include "core/ZException.h"
#include "draw/ZDrawerToZBitmap.h"
#include "fuzz/DocumentFuzz.h"
#include "fuzz/SkinFuzz.h"
#include "gui/ZControl.h"
#include "plugin/parameters/ZNumberParameters.h"
#include "values/ZNumericValue.h"
#include "widgets/skin/ZSkinOrderControl.h"
#include "widgets/skin/ZSkinXYPad.h"

namespace {

// "handle" (12 x 12) and "strip" (16 x 64).
struct PadSkin : FuzzSkinImages {
  PadSkin() {
    Register("handle", 12, 12, 0xC0000000u, 104729u);
    Register("strip", 16, 64, 0xC0000000u, 104729u);
  }
};

template <class Control>
void LoadAndPaint(Control& control, ZXMLItem& node, const ZSkinImages& images) {
  const ZPoint before = control.size;
  try {
    control.LoadSkin(node, images);
  } catch (const ZException&) {
    FuzzRequire(control.size.x == before.x && control.size.y == before.y);
  }
  // What the layout would leave, within a bitmap the fuzzer cannot make huge.
  const ZPoint extent{std::clamp(control.size.x, 1, 64), std::clamp(control.size.y, 1, 64)};
  control.size = extent;
  control.clientRect = ZRect{0, 0, extent.x - 1, extent.y - 1};
  control.visibleRect = control.clientRect;
  ZBitmap target(ZSize{extent.x, extent.y});
  ZDrawerToZBitmap drawer(&target);
  if (control.PaintStyleBackground(drawer)) control.Paint(drawer);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static PadSkin skin;
  ZXMLItem document;
  if (!LoadFuzzDocument(data, size, document)) return 0;
  DocumentSnapshot before(document);
  const ZSkinImages images{&skin.cache, ZString()};
  {
    ZControl root(nullptr, ZString("Fuzz"));
    ZNumericValue x(ZValueRef<double>::Own(0.8), 0.0, 1.0);
    ZNumericValue y(ZValueRef<double>::Own(0.3), 0.0, 1.0);
    ZNumberParameter order(ZValueRef<double>::Own(0.7), 0.0, 1.0);
    int32_t count = 0;
    for (ZXMLItem* item = document.FirstSubItem(); item != nullptr && count < 16;
         item = item->NextSibling(), ++count) {
      const ZString& name = item->GetName();
      if (name == ZString("xypad")) {
        auto* pad = new ZSkinXYPad(&root, ZString("Pad"), &x, &y);
        pad->SetPointCount(4 + count % 5);
        LoadAndPaint(*pad, *item, images);
      }
      if (name == ZString("order")) {
        auto* control = new ZSkinOrderControl(&root, ZString("Order"), &order);
        LoadAndPaint(*control, *item, images);
      }
    }
  }
  FuzzRequire(before.Matches(document));
  return 0;
}
