// Reads outside bytes as skin elements: each "knob", "knobbutton" and "slider" below the root is
// loaded onto a skin control of its kind over a cache of film strips, then painted. Whatever the
// element holds, the load ends normally or with ZException, a refused load leaves the control
// as it was (it paints as before), and the document is not changed by the reading.
#include <cstddef>
#include <cstdint>

#include "core/ZException.h"
#include "draw/ZDrawerToZBitmap.h"
#include "fuzz/DocumentFuzz.h"
#include "fuzz/SkinFuzz.h"
#include "gui/ZControl.h"
#include "values/ZNumericValue.h"
#include "widgets/skin/ZSkinKnob.h"
#include "widgets/skin/ZSkinKnobButton.h"
#include "widgets/skin/ZSkinSlider.h"

namespace {

// "knob" (10 frames of 16 pixels), "track" and "thumb".
struct Skin : FuzzSkinImages {
  Skin() {
    Register("knob", 16, 160, 0x80000000u, 7919u);
    Register("track", 8, 40, 0x80000000u, 7919u);
    Register("thumb", 8, 6, 0x80000000u, 7919u);
  }
};

ZNormalizedValue* MakeValue() {
  return new ZNumericValue(ZValueRef<double>::Own(0.3), 0.0, 1.0);
}

template <class Control>
void LoadAndPaint(ZControl& root, ZXMLItem& node, const ZSkinImages& images) {
  auto* control = new Control(&root, ZString("Skin"), MakeValue(), true);
  const ZPoint sizeBefore = control->size;
  try {
    control->LoadSkin(node, images);
  } catch (const ZException&) {
    FuzzRequire(control->size.x == sizeBefore.x && control->size.y == sizeBefore.y);
  }
  control->visibleRect = ZRect{0, 0, control->size.x - 1, control->size.y - 1};
  ZBitmap target(ZSize{48, 48});
  ZDrawerToZBitmap drawer(&target);
  control->PaintStyleBackground(drawer);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Skin skin;
  ZXMLItem document;
  if (!LoadFuzzDocument(data, size, document)) return 0;
  DocumentSnapshot before(document);
  const ZSkinImages images{&skin.cache, ZString()};
  {
    ZControl root(nullptr, ZString("Fuzz"));
    int32_t count = 0;
    for (ZXMLItem* item = document.FirstSubItem(); item != nullptr && count < 16;
         item = item->NextSibling(), ++count) {
      ZXMLItem& node = *item;
      const ZString& name = node.GetName();
      if (name == ZString("knob")) LoadAndPaint<ZSkinKnob>(root, node, images);
      if (name == ZString("knobbutton")) LoadAndPaint<ZSkinKnobButton>(root, node, images);
      if (name == ZString("slider")) LoadAndPaint<ZSkinSlider>(root, node, images);
    }
  }
  FuzzRequire(before.Matches(document));
  return 0;
}
