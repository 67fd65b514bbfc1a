// Reads outside bytes as skin elements: each "knob", "knobbutton" and "slider" below the root is
// loaded onto a skin control of its kind over a cache of film strips, then painted. Whatever the
// element holds, the load ends normally or with ZException, a refused load leaves the control
// as it was (it paints as before), and the document is not changed by the reading.
#include <cstddef>
#include <cstdint>
#include <list>
#include <string>

#include "core/ZException.h"
#include "core/ZMemoryStream.h"
#include "draw/ZDrawerToZBitmap.h"
#include "draw/ZFont.h"
#include "draw/ZZIMGWriter.h"
#include "fuzz/DocumentFuzz.h"
#include "fuzz/GuiFuzz.h"
#include "gui/ZControl.h"
#include "values/ZNumericValue.h"
#include "widgets/skin/ZSkinKnob.h"
#include "widgets/skin/ZSkinKnobButton.h"
#include "widgets/skin/ZSkinSlider.h"

namespace {

// The window system, the font library and the images a skin may name: "knob" (10 frames of
// 16 pixels), "track" and "thumb". No folder, so no name reaches the file system.
struct Skin {
  Skin() {
    ZFont::AddLibraryRef();
    Register("knob", 16, 160);
    Register("track", 8, 40);
    Register("thumb", 8, 6);
  }
  void Register(const char* name, int32_t width, int32_t height) {
    ZBitmap bitmap(ZSize{width, height});
    for (int32_t i = 0; i < width * height; ++i) bitmap.Pixels()[i] = 0x80000000u | uint32_t(i * 7919);
    ZMemoryStream out;
    ZZIMGWriter::Write(bitmap, out, 0, 0, 95);
    blocks.emplace_back(reinterpret_cast<const char*>(out.GetData()), size_t(out.GetSize()));
    cache.RegisterImage(ZString::FromCString(name), blocks.back().data(),
                        int32_t(blocks.back().size()));
  }
  FuzzGui gui;
  std::list<std::string> blocks;
  ZImageCache cache;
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
