// The band point layers' painting, checked on pixels at window scales 1 and 2: bars, handles,
// guides, faded disabled bands, the drawing order and the value label.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "draw/ZBitmap.h"
#include "tests/views/eq/ZBandPointFixture.h"

namespace {

constexpr uint32_t kBackground = 0xFF000000u;

class ScaledDrawer : public ZColorDrawer {
 public:
  ScaledDrawer(ZBitmap& target, int32_t scale) : ZColorDrawer(target), scale_(scale) {}
  int32_t ScaleX(int32_t length) override { return length * scale_; }
  int32_t ScaleY(int32_t length) override { return length * scale_; }

 private:
  int32_t scale_;
};

uint32_t Brightness(uint32_t c) {
  return std::max({(c >> 16) & 0xFFu, (c >> 8) & 0xFFu, c & 0xFFu});
}

int32_t Distance(uint32_t a, uint32_t b) {
  int32_t d = 0;
  for (const int32_t shift : {0, 8, 16})
    d += std::abs(static_cast<int32_t>((a >> shift) & 0xFFu) - static_cast<int32_t>((b >> shift) & 0xFFu));
  return d;
}

class ZBandPointPaint : public ZBandPointFixture {
 protected:
  void SetUp() override {
    ZBandPointFixture::SetUp();
    target.SetSize({editor->size.x, editor->size.y});
    // Band 2 alone, with nothing but what each test switches on.
    for (int32_t i = 0; i < kBands; ++i) Band(i).Enabled = i == 2;
    Layer().Options = 0;
    Layer().GuideOptions = 0;
  }
  void Paint(ZBandPointLayer& layer, int32_t scale = 1) {
    target.Fill(kBackground);
    ScaledDrawer drawer(target, scale);
    drawer.SetClipRect(editor->PlotRect);
    layer.Paint(*editor, drawer);
  }
  void Paint(int32_t scale = 1) { Paint(Layer(), scale); }
  uint32_t At(ZPoint p) const { return target.Pixels()[p.y * target.Width() + p.x]; }
  bool Lit(ZPoint p) const { return At(p) != kBackground; }
  bool Blank() const {
    const uint32_t* px = target.Pixels();
    return std::all_of(px, px + target.Width() * target.Height(),
                       [](uint32_t c) { return c == kBackground; });
  }

  ZBitmap target;
};

INSTANTIATE_TEST_SUITE_P(Families, ZBandPointPaint,
                         testing::Values(BandFamily::kPlain, BandFamily::kIntegrated), FamilyName);

TEST_P(ZBandPointPaint, AnEmptyListDrawsNothingNotEvenTheRubberBand) {
  ZEqualizerGraph emptyGraph{0};
  ZEqualizerEngine emptyEngine;
  ZGraphBandLayer emptyPlain(emptyGraph);
  EqBandPointsGraph emptyIntegrated(emptyEngine);
  ZBandPointLayer& layer = GetParam() == BandFamily::kPlain
                               ? static_cast<ZBandPointLayer&>(emptyPlain)
                               : emptyIntegrated;
  layer.UpdateMapping(*editor);
  layer.Pointers[0].rubberBand = true;
  layer.SelectionRect = {2.0, -10.0, 3.0, 10.0};
  editor->TooltipText = ZString();
  Paint(layer);
  EXPECT_TRUE(Blank());
  EXPECT_TRUE(editor->TooltipText.IsEmpty());
}

TEST_P(ZBandPointPaint, WidthBarsFollowTheirRuleAtBothScales) {
  struct Case {
    uint8_t options;
    double width;
    int32_t left, right;  // unscaled bar lengths; 0: no bar
  };
  const Case cases[] = {
      {0x08, 0.5, 38, 38},         // symmetric: both at width x 40 + 18
      {0x08 | 0x80 | 0x30, 0.5, 18, 18},  // directional at the middle: both short
      {0x08 | 0x80 | 0x30, 0.8, 0, 42},   // only the right: 0.3 x 2 x 40 + 18
      {0x08 | 0x80 | 0x30, 0.25, 38, 0},  // only the left: 58 - 0.25 x 2 x 40
      {0x08 | 0x80 | 0x10, 0.8, 50, 0},   // one side only, the whole length
  };
  for (const int32_t s : {1, 2}) {
    for (const Case& c : cases) {
      Layer().Options = c.options;
      Width(2) = c.width;
      Paint(s);
      const ZPoint p = PixelOf(2);
      const int32_t edge = 8 * s, cap = 3 * s / 2;
      EXPECT_FALSE(Lit(p));  // no handle without GuideOptions 0x20
      for (const int32_t side : {-1, 1}) {
        const int32_t length = (side < 0 ? c.left : c.right) * s;
        const std::string what = std::to_string(s) + "x w " + std::to_string(c.width) +
                                 (side < 0 ? " left" : " right");
        if (length == 0) {
          EXPECT_FALSE(Lit({p.x + side * (edge + 1), p.y})) << what;
          continue;
        }
        EXPECT_FALSE(Lit({p.x + side * (edge - 1), p.y})) << what;
        EXPECT_TRUE(Lit({p.x + side * edge, p.y})) << what;
        EXPECT_TRUE(Lit({p.x + side * length, p.y - 6 * s / 2})) << what;  // the end cap
        EXPECT_FALSE(Lit({p.x + side * (length + cap + 1), p.y})) << what;
        EXPECT_FALSE(Lit({p.x + side * (length - cap - 1), p.y - 6 * s / 2})) << what;
      }
    }
  }
}

TEST_P(ZBandPointPaint, DynamicBarsPointTheWayOfTheGain) {
  Layer().Options = 0x01 | 0x02 | 0x04 | 0x40;
  Band(2).Dynamics.Enabled = true;
  Band(2).Dynamics.Depth = 4.8;  // only the upper bar: 0.1 x 2 x 40 + 18 = 26
  Paint();
  const ZPoint p = PixelOf(2);
  EXPECT_TRUE(Lit({p.x, p.y - 26}));
  EXPECT_FALSE(Lit({p.x, p.y - 28}));
  EXPECT_FALSE(Lit({p.x, p.y + 9}));
  // A type whose sound ignores the gain has no dynamic bars.
  Band(2).Type = GetParam() == BandFamily::kPlain ? int32_t{kEqShapeLowPass} : kEqBandBandPass;
  Paint();
  EXPECT_TRUE(Blank());
}

TEST_P(ZBandPointPaint, HandlesNeedGuideOption0x20AndDisabledBandsAreFaded) {
  const ZPoint p = PixelOf(2);
  const ZPoint inDisc{p.x + 3, p.y + 3}, onGuide{p.x - 20, p.y};
  Layer().GuideOptions = 0x02;  // a guide to the left edge
  Paint();
  EXPECT_FALSE(Lit(inDisc));
  EXPECT_TRUE(Lit(onGuide));
  Layer().GuideOptions = 0x22;
  Paint();
  const uint32_t enabled = At(inDisc);
  EXPECT_TRUE(Lit(inDisc));
  Band(2).Enabled = false;
  Paint();
  EXPECT_FALSE(Lit(onGuide));  // no guides for a disabled band
  EXPECT_NEAR(Brightness(At(inDisc)), Brightness(enabled) * 51 / 256, 2);
}

TEST_P(ZBandPointPaint, BandZeroIsDrawnOnTopAndTheRingMarksTheSelection) {
  Layer().GuideOptions = 0x20;
  Band(0).Enabled = Band(1).Enabled = true;
  Band(1).X = Band(0).X;
  Band(1).Y = Band(0).Y;
  Paint();
  const ZPoint p = PixelOf(0);
  const uint32_t both = At(p);
  Put(1, {Left() + 300, 40});
  Paint();
  const uint32_t zero = At(p), one = At(PixelOf(1));
  // The style's point alpha lets band 1 show through a little: band 0 dominates.
  EXPECT_NE(zero, one);
  EXPECT_LT(Distance(both, zero), Distance(both, one));
  // A selected band gets a ring beyond its disc: 8 + 8 pixels, at 2x 16 + 16.
  for (const int32_t s : {1, 2}) {
    Band(0).Selected = false;
    Paint(s);
    EXPECT_FALSE(Lit({p.x + 12 * s, p.y}));
    Band(0).Selected = true;
    Paint(s);
    EXPECT_TRUE(Lit({p.x + 12 * s, p.y}));
    EXPECT_FALSE(Lit({p.x + 18 * s, p.y}));
  }
}

TEST_P(ZBandPointPaint, LabelOfTheHeldHandleShowsTheQOfTheWidth) {
  Layer().Options = 0x08;
  Width(2) = ZBandPointLayer::kDefaultWidth;
  const ZPoint p = PixelOf(2);
  Paint();
  Do(ZInputEvent::kLeftDown, {p.x + 30, p.y});
  Paint();
  EXPECT_EQ(editor->TooltipText.ToUtf8(), "Q 0.71");
  Do(ZInputEvent::kLeftUp, {p.x + 30, p.y});
  // A held point shows the editor's value text, then the width line.
  Do(ZInputEvent::kLeftDown, p);
  Paint();
  const std::string text = editor->TooltipText.ToUtf8();
  EXPECT_NE(text.find("\nQ 0.71"), std::string::npos) << text;
  EXPECT_EQ(editor->TooltipPos, PixelOf(2));
}

}  // namespace
