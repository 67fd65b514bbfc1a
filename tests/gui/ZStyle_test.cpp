#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "draw/ZDrawer.h"
#include "gui/ZNativeWindow.h"
#include "gui/ZStyle.h"
#include "io/ZXMLItem.h"
#include "ZPaintFixture.h"
#include "ZTestWindow.h"

namespace {

// A face that counts its releases; the font object itself is never touched.
class ZCountedFace : public ZFontHandle {
 public:
  explicit ZCountedFace(int32_t& released) : released_(released) {}
  ~ZCountedFace() override { ++released_; }
  ZFont& Font() noexcept override { return *reinterpret_cast<ZFont*>(storage_); }

 private:
  alignas(16) unsigned char storage_[16] = {};
  int32_t& released_;
};

std::unique_ptr<ZXMLItem> Settings(std::initializer_list<std::pair<const char*, ZVariant>> values) {
  auto settings = std::make_unique<ZXMLItem>(ZString("StyleConfiguration"));
  for (const auto& [key, value] : values) settings->SetAttribute(ZXMLKey(ZString::FromUtf8(key)), value);
  return settings;
}

ZVariant Text(const char* text) { return ZVariant(ZString::FromUtf8(text)); }

}  // namespace

TEST(ZStyle, StartsEmptyAndFreesOnlyWhatItWasGiven) {
  ZFakeWindowServices fake;
  ZWindowSystem system{fake};
  system.Initialize();
  ZTestWindow window;
  system.CreateNativeWindow(window, ZString("Cursor"), false, {0, 0}, window.size, false);
  int32_t released = 0;
  {
    ZStyle unused;
    EXPECT_EQ(unused.referenceCount.load(), 0);
    EXPECT_EQ(unused.attachedModule, nullptr);
    EXPECT_TRUE(unused.name.IsEmpty());
    EXPECT_EQ(unused.document, nullptr);
    for (const ZCursorImage& image : unused.cursorImages) {
      EXPECT_TRUE(image.pixels.empty());
      EXPECT_EQ(image.hotX, 0);
      EXPECT_EQ(image.alphaThreshold, 0);
      for (const ZCursorImage::Slot& slot : image.slots) EXPECT_EQ(slot.cursor, nullptr);
    }
    for (const ZStyleFont& font : unused.fonts) {
      EXPECT_FALSE(font.HasFace());
      EXPECT_TRUE(font.faceName.IsEmpty());
    }
  }
  EXPECT_EQ(fake.LiveCursorCount(), 0u);
  {
    ZStyle used;
    ZCursorImage& image = used.GetCursor(3, nullptr, 1);
    image.width = image.height = 2;
    image.pixels.assign(4, 0xFF000000u);
    system.SetCursor(window, &image, 100);
    EXPECT_EQ(fake.LiveCursorCount(), 1u);
    used.fonts[5].face = std::make_unique<ZCountedFace>(released);
  }
  // The cached native cursor and the face go with the style.
  EXPECT_EQ(fake.LiveCursorCount(), 0u);
  EXPECT_EQ(released, 1);
  system.DestroyNativeWindow(window);
}

TEST(ZStyle, SettingsRoundTripCompareAndClone) {
  ZStyle style;
  style.ApplySettings(*Settings({{"Resize", ZVariant(1.5)}, {"Style", Text("Neon")},
                                 {"SetDefaultColors", ZVariant(int8_t{1})},
                                 {"Theme", Text("dark")}}));
  EXPECT_DOUBLE_EQ(style.Scale(), 1.5);
  EXPECT_EQ(style.name.ToUtf8(), "Neon");
  ZXMLItem stored;
  style.StoreSettings(stored);
  EXPECT_EQ(stored.Attributes().Count(), 3);
  EXPECT_TRUE(style.SettingsEqual(stored));

  struct Case {
    const char* name;
    std::unique_ptr<ZXMLItem> settings;
    bool equal;
  };
  Case cases[] = {
      {"same, with a command", Settings({{"Resize", ZVariant(1.5)}, {"Style", Text("Neon")},
                                         {"Theme", Text("dark")},
                                         {"SetDefaultColors", ZVariant(int8_t{1})}}),
       true},
      {"other scale", Settings({{"Resize", ZVariant(1.4)}, {"Style", Text("Neon")},
                                {"Theme", Text("dark")}}),
       false},
      {"other name", Settings({{"Resize", ZVariant(1.5)}, {"Style", Text("Glass")},
                               {"Theme", Text("dark")}}),
       false},
      {"other value", Settings({{"Resize", ZVariant(1.5)}, {"Style", Text("Neon")},
                                {"Theme", Text("light")}}),
       false},
      {"key missing", Settings({{"Resize", ZVariant(1.5)}, {"Style", Text("Neon")}}), false},
      {"key added", Settings({{"Resize", ZVariant(1.5)}, {"Style", Text("Neon")},
                              {"Theme", Text("dark")}, {"Font", Text("x")}}),
       false},
  };
  for (const Case& c : cases) EXPECT_EQ(style.SettingsEqual(*c.settings), c.equal) << c.name;

  // A scale that is no positive number reads as 1.
  for (double bad : {-2.0, 0.0, std::numeric_limits<double>::quiet_NaN(),
                     std::numeric_limits<double>::infinity()}) {
    ZStyle other;
    other.ApplySettings(*Settings({{"Resize", ZVariant(bad)}}));
    EXPECT_DOUBLE_EQ(other.Scale(), 1.0) << bad;
    EXPECT_TRUE(other.SettingsEqual(*Settings({})));
  }

  std::unique_ptr<ZStyle> clone = style.Clone();
  EXPECT_TRUE(clone->SettingsEqual(stored));
  clone->ApplySettings(*Settings({{"Resize", ZVariant(1.0)}}));
  EXPECT_DOUBLE_EQ(style.Scale(), 1.5);
}

TEST(ZStyle, ServicesAtTheStyleAndWindowScale) {
  ZFakeWindowServices fake;
  ZWindowSystem system{fake};
  system.Initialize();
  ZTestWindow window;
  int32_t released = 0;
  ZStyle style;
  style.ApplySettings(*Settings({{"Resize", ZVariant(1.5)}}));
  EXPECT_EQ(&style.ForWindow(window), &style);  // no native window: scale 1
  EXPECT_EQ(style.ScaleX(10), 15);
  EXPECT_EQ(style.GetMetric(ZStyle::kDefaultListBoxItemHeight), 27);
  EXPECT_EQ(style.GetMinimalBorder(window), (ZPoint{3, 3}));

  system.CreateNativeWindow(window, ZString("Scaled"), false, {0, 0}, window.size, false);
  window.NativeRecord()->scaleFactor = 2.0;
  ZStyle& scaled = style.ForWindow(window);
  EXPECT_NE(&scaled, &style);
  EXPECT_EQ(&style.ForWindow(window), &scaled);
  EXPECT_DOUBLE_EQ(scaled.ZoomX(), 3.0);
  EXPECT_DOUBLE_EQ(scaled.Scale(), 1.5);
  EXPECT_EQ(scaled.ScaleY(10), 30);
  // New settings drop the form made for the old ones.
  style.ApplySettings(*Settings({{"Resize", ZVariant(1.0)}}));
  EXPECT_DOUBLE_EQ(style.ForWindow(window).ZoomX(), 2.0);
  window.NativeRecord()->scaleFactor = 1.0;
  EXPECT_EQ(&style.ForWindow(window), &style);
  system.DestroyNativeWindow(window);

  struct Index {
    int32_t index;
    bool mask;
    bool bitmap;
  };
  for (const Index& i : {Index{-1, false, false}, Index{0, true, true}, Index{4, true, true},
                         Index{5, true, false}, Index{137, true, false},
                         Index{138, false, false}}) {
    EXPECT_EQ(style.GetStdAlphaMask(i.index, nullptr, 1) != nullptr, i.mask) << i.index;
    EXPECT_EQ(style.GetStdBitmap(i.index, nullptr, 1) != nullptr, i.bitmap) << i.index;
  }
  EXPECT_EQ(&style.GetCursor(16, nullptr, 1), &style.cursorImages[0]);
  EXPECT_EQ(style.AdjustColor(0x80F0F0F0u, nullptr, 1), 0x80000000u);
  EXPECT_EQ(style.AdjustColor(0xFF101010u, nullptr, 1), 0xFFFFFFFFu);
  EXPECT_EQ(style.GetFont(2, nullptr, 1), nullptr);
  style.fonts[2].face = std::make_unique<ZCountedFace>(released);
  EXPECT_EQ(style.GetFont(2, nullptr, 1), &style.fonts[2].face->Font());
  EXPECT_EQ(style.GetFont(8, nullptr, 1), nullptr);
}

namespace {

// Chooses an element for every control it prepares and keeps the content of "framed" boxes
// unpainted.
class ZRecordingStyle : public ZStyle {
 public:
  void PrepareControl(ZControl& control) override {
    prepared.push_back(control.id.ToUtf8());
    control.SetFlag(ZControlFlag::StyleElement, true);
  }
  bool PaintBackground(ZControl& control, ZDrawer&) override {
    return control.id.ToUtf8() != "framed";
  }
  std::vector<std::string> prepared;
};

// Paints the colour its drawer's style answers for index 1, and drops its style element while
// it paints.
class ZStyledBox : public ZBox {
 public:
  using ZBox::ZBox;
  void Paint(ZDrawer& drawer) override {
    SetFlag(ZControlFlag::StyleElement, false);
    uint32_t c = 0;
    color = drawer.GetColor(c, 1);
    ZBox::Paint(drawer);
  }
};

}  // namespace

TEST_F(ZPaintTest, ControlsPaintMeasureAndColourThroughTheirWindowsStyle) {
  int32_t released = 0;
  ZRecordingStyle style;
  style.ApplySettings(*Settings({{"Resize", ZVariant(1.5)}}));
  root->ownStyle = &style;
  Add(*root, "framed", {10, 10}, {30, 30});
  auto* styled = new ZStyledBox(root.get(), "styled", painted, 0);
  styled->position = {50, 10};
  styled->size = {30, 30};
  Open();
  EXPECT_EQ(style.prepared, (std::vector<std::string>{"root", "framed", "styled"}));
  root->Invalidate();
  Tick();
  // The framed box's content was left to its background; the element the style chose is
  // back after painting.
  EXPECT_EQ(PaintedNames(), (std::vector<std::string>{"root", "styled"}));
  for (ZControl* c : root->children) EXPECT_TRUE(c->HasFlag(ZControlFlag::StyleElement));
  EXPECT_EQ(styled->color, ZStyle::DefaultColor(1));
  EXPECT_EQ(styled->GetColor(1), ZStyle::DefaultColor(1));
  EXPECT_EQ(styled->GetStyle(), &style);
  EXPECT_DOUBLE_EQ(root->StyleZoomX(), 1.5);
  style.fonts[4].face = std::make_unique<ZCountedFace>(released);
  styled->SetFontIndex(4);
  EXPECT_EQ(styled->GetFont(), &style.fonts[4].face->Font());
  styled->layoutBorder = {1, 5};
  styled->UpdateStyleMetrics();
  EXPECT_EQ(styled->effectiveLayoutBorder, (ZPoint{3, 5}));
  // Without a style: the own colour, no font, the layout border as it is.
  root->ownStyle = nullptr;
  EXPECT_EQ(styled->GetColor(1), styled->GetOwnColor());
  EXPECT_EQ(styled->GetFont(), nullptr);
  styled->UpdateStyleMetrics();
  EXPECT_EQ(styled->effectiveLayoutBorder, (ZPoint{1, 5}));
  root.reset();
}
