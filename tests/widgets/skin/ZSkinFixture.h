#pragma once
// Skin controls loaded from a hand-made element with images of known colours, painted into a
// bitmap of their size.

#include <initializer_list>
#include <list>
#include <string>
#include <utility>
#include <vector>

#include "draw/ZDrawerToZBitmap.h"
#include "draw/ZImageCache.h"
#include "draw/ZPen.h"
#include "io/ZXMLItem.h"
#include "core/ZMemoryStream.h"
#include "draw/ZZIMGWriter.h"
#include "tests/widgets/controls/ZValueControlFixture.h"
#include "widgets/skin/ZSkinImages.h"

// Frame k of a strip is filled with FrameColor(k).
inline uint32_t FrameColor(int32_t k) { return 0xFF000000u | (0x10u * uint32_t(k + 1)) << 8 | 0x40u; }

// What a paint wrote as text.
struct ZTextRecord {
  std::string text;
  ZRect rect;
  uint32_t color;
};

// What a paint drew as a line in double coordinates.
struct ZLineRecord {
  ZDoublePoint from;
  ZDoublePoint to;
  ZPen pen;
};

class ZRecordingDrawer : public ZDrawerToZBitmap {
 public:
  using ZDrawerToZBitmap::AlignedTextOut;
  using ZDrawerToZBitmap::Line;
  explicit ZRecordingDrawer(ZBitmap* target) : ZDrawerToZBitmap(target) {}
  void Line(ZDoublePoint from, ZDoublePoint to, const ZPen& pen) override {
    lines.push_back({from, to, pen});
    ZDrawerToZBitmap::Line(from, to, pen);
  }
  int32_t AlignedTextOut(ZFont& font, const ZRect& rect, const ZString& text, uint32_t flags,
                         uint32_t color, ZBlendMode mode) override {
    texts.push_back({text.ToUtf8(), rect, color});
    return ZDrawerToZBitmap::AlignedTextOut(font, rect, text, flags, color, mode);
  }
  std::vector<ZTextRecord> texts;
  std::vector<ZLineRecord> lines;
};

// A plain control that counts the left presses it gets.
class ZPressCounter : public ZControl {
 public:
  using ZControl::ZControl;
  int32_t OnEvent(ZInputEvent& event) override {
    if (event.type == ZInputEvent::kLeftDown) ++presses;
    return 1;
  }
  int32_t presses = 0;
};

class ZSkinFixture : public ZValueControlFixture {
 protected:
  // A strip of frames of frameHeight rows each (0: one frame of the whole height).
  void Strip(const char* name, int32_t width, int32_t height, int32_t frameHeight = 0) {
    ZBitmap bitmap(ZSize{width, height});
    for (int32_t y = 0; y < height; ++y) {
      const uint32_t color = FrameColor(frameHeight > 0 ? y / frameHeight : 0);
      for (int32_t x = 0; x < width; ++x) bitmap.Pixels()[int64_t{y} * width + x] = color;
    }
    Register(name, bitmap);
  }
  void Register(const char* name, const ZBitmap& bitmap) {
    ZMemoryStream out;
    ZZIMGWriter::Write(bitmap, out, 0, 0, 95);
    blocks.emplace_back(reinterpret_cast<const char*>(out.GetData()), size_t(out.GetSize()));
    cache.RegisterImage(ZString::FromCString(name), blocks.back().data(),
                        int32_t(blocks.back().size()));
  }
  using Keys = std::vector<std::pair<const char*, const char*>>;

  ZXMLItem& Element() { return *document.AddSubItem(ZString("control")); }
  ZXMLItem& Element(const Keys& keys) {
    ZXMLItem& node = Element();
    for (const auto& [key, text] : keys) Set(node, key, text);
    return node;
  }
  // The control loaded from an element of the keys, placed at its loaded size.
  template <class Control>
  Control& Loaded(Control& control, const Keys& keys, ZPoint at = {10, 10}) {
    EXPECT_EQ(LoadError(control, Element(keys)), "");
    Place(control, at, control.size);
    return control;
  }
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
  // The control's picture over white, and what it wrote as text.
  ZBitmap Painted(ZControl& control, std::vector<ZTextRecord>* texts = nullptr,
                  std::vector<ZLineRecord>* lines = nullptr) {
    ZBitmap target(ZSize{control.size.x, control.size.y});
    target.Fill(0xFFFFFFFFu);
    ZRecordingDrawer drawer(&target);
    control.PaintStyleBackground(drawer);
    if (texts != nullptr) *texts = drawer.texts;
    if (lines != nullptr) *lines = drawer.lines;
    return target;
  }
  // A press and release at a window point, routed from the root as the window routes it.
  void Click(ZPoint point) {
    ZInputEvent press = Event(ZInputEvent::kLeftDown, point);
    root->RouteEvent(press);
    ZInputEvent release = Event(ZInputEvent::kLeftUp, point);
    root->RouteEvent(release);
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
