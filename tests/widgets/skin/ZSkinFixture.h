#pragma once
// Skin controls loaded from a hand-made element with images of known colours, painted into a
// bitmap of their size.

#include <initializer_list>
#include <list>
#include <string>
#include <utility>

#include "draw/ZDrawerToZBitmap.h"
#include "draw/ZImageCache.h"
#include "io/ZXMLItem.h"
#include "core/ZMemoryStream.h"
#include "draw/ZZIMGWriter.h"
#include "tests/widgets/controls/ZValueControlFixture.h"
#include "widgets/skin/ZSkinImages.h"

// Frame k of a strip is filled with FrameColor(k).
inline uint32_t FrameColor(int32_t k) { return 0xFF000000u | (0x10u * uint32_t(k + 1)) << 8 | 0x40u; }

class ZSkinFixture : public ZValueControlFixture {
 protected:
  // A strip of frames of frameHeight rows each (0: one frame of the whole height).
  void Strip(const char* name, int32_t width, int32_t height, int32_t frameHeight = 0) {
    ZBitmap bitmap(ZSize{width, height});
    for (int32_t y = 0; y < height; ++y) {
      const uint32_t color = FrameColor(frameHeight > 0 ? y / frameHeight : 0);
      for (int32_t x = 0; x < width; ++x) bitmap.Pixels()[int64_t{y} * width + x] = color;
    }
    ZMemoryStream out;
    ZZIMGWriter::Write(bitmap, out, 0, 0, 95);
    blocks.emplace_back(reinterpret_cast<const char*>(out.GetData()), size_t(out.GetSize()));
    cache.RegisterImage(ZString::FromCString(name), blocks.back().data(),
                        int32_t(blocks.back().size()));
  }
  ZXMLItem& Element() { return *document.AddSubItem(ZString("control")); }
  static void Set(ZXMLItem& item, const char* key, const char* text) {
    item.SetAttribute(ZXMLKey(key), ZVariant(ZString::FromCString(text)));
  }
  template <class Control>
  std::string LoadError(Control& control, ZXMLItem& node) {
    try {
      control.LoadSkin(node, images);
    } catch (const ZException& e) {
      return e.GetMessage().ToUtf8();
    }
    return "";
  }
  // The control's picture over white.
  ZBitmap Painted(ZControl& control) {
    ZBitmap target(ZSize{control.size.x, control.size.y});
    target.Fill(0xFFFFFFFFu);
    ZDrawerToZBitmap drawer(&target);
    control.PaintStyleBackground(drawer);
    return target;
  }
  // The same with the content step for controls whose background step asks for it; the client
  // rectangle follows the loaded size.
  ZBitmap PaintedWhole(ZControl& control) {
    control.clientRect = ZRect{0, 0, control.size.x - 1, control.size.y - 1};
    ZBitmap target(ZSize{control.size.x, control.size.y});
    target.Fill(0xFFFFFFFFu);
    ZDrawerToZBitmap drawer(&target);
    if (control.PaintStyleBackground(drawer)) control.Paint(drawer);
    return target;
  }
  // An element with the keys.
  ZXMLItem& Element(std::initializer_list<std::pair<const char*, const char*>> keys) {
    ZXMLItem& node = Element();
    for (const auto& [key, text] : keys) Set(node, key, text);
    return node;
  }
  static uint32_t At(const ZBitmap& bitmap, int32_t x, int32_t y) {
    return bitmap.Pixels()[int64_t{y} * bitmap.Width() + x];
  }
  // color over white at alpha, as the drawer blends it.
  static uint32_t Over(uint32_t under, uint32_t color, uint8_t alpha) {
    ZBitmap base(ZSize{1, 1});
    base.Fill(under);
    ZBitmap top(ZSize{1, 1});
    top.Fill(color);
    ZDrawerToZBitmap drawer(&base);
    drawer.BitBlt(ZRect{0, 0, 0, 0}, top, {0, 0}, alpha, ZBlendModes::AlphaBlend);
    return base.Pixels()[0];
  }

  std::list<std::string> blocks;
  ZImageCache cache;
  ZSkinImages images{&cache, ZString()};
  ZXMLItem document{ZString("gui")};
};
