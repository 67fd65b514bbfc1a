#include "gui/ZCaptionControl.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "core/ZStringFormatter.h"
#include "tests/gui/ZControlsFixture.h"

namespace {

using ZCaptionControlTest = ZControlsFixture;


TEST_F(ZCaptionControlTest, ASharedCaptionIsNeverChangedInPlace) {
  const ZCaptionRef other = ZCaptionRef::FromText("Gain", 24);
  ZCaptionControl control(root.get(), ZString("c"), ZCaptionRef());
  control.SetCaption(other);
  EXPECT_TRUE(control.GetCaptionRef().SameAs(other));
  control.CenterCaptionFullWidth();
  EXPECT_EQ(control.GetCaptionRef().Get().TextFlags, 25);
  EXPECT_EQ(other.Get().TextFlags, 24);
  EXPECT_EQ(control.layoutRatio.x, 100);
  EXPECT_EQ(control.layoutPlacement, 0);
}

TEST_F(ZCaptionControlTest, MaskTextIsRenderedOnceAndTurnedToReadUpwards) {
  ZCaptionControl across(root.get(), ZString("a"), ZCaptionRef());
  ZCaptionControl upwards(root.get(), ZString("u"), ZCaptionRef());
  across.SetMaskText(ZString("Gain"), ZCaptionControl::kRenderHorizontal);
  upwards.SetMaskText(ZString("Gain"), ZCaptionControl::kRenderUpwards);
  const ZPoint size = upwards.GetMinimalClientSize();
  across.GetMinimalClientSize();
  const ZAlphaMask& h = across.RenderedMask();
  const ZAlphaMask& v = upwards.RenderedMask();
  const ZTextExtent text = style.fonts[0].MeasureText(ZString("Gain"));
  ASSERT_EQ(h.Width(), text.width);
  ASSERT_EQ(h.Height(), text.height);
  ASSERT_EQ(v.Width(), h.Height());
  ASSERT_EQ(v.Height(), h.Width());
  EXPECT_GE(size.x, v.Width());
  EXPECT_GE(size.y, v.Height());
  // Row i, column j of the text is column i, row (width - 1 - j) of the turned mask: the
  // text's top-left pixel is the bottom-left one.
  bool inked = false;
  for (int32_t i = 0; i < h.Height(); ++i) {
    for (int32_t j = 0; j < h.Width(); ++j) {
      const uint8_t c = h.Coverage()[i * h.Width() + j];
      inked = inked || c != 0;
      ASSERT_EQ(v.Coverage()[(h.Width() - 1 - j) * v.Width() + i], c) << i << "," << j;
    }
  }
  EXPECT_TRUE(inked);
  // The caption is the mask; a new caption is replaced by the mask again once it is rendered
  // anew after a style change.
  EXPECT_EQ(upwards.GetCaptionRef().Get().Image, &v);
  upwards.SetCaption(ZCaptionRef::FromText("Other", 24));
  upwards.ReleaseStyle();
  upwards.GetMinimalClientSize();
  EXPECT_EQ(upwards.GetCaptionRef().Get().Image, &v);
}

TEST_F(ZCaptionControlTest, MeasureFlagsChooseTheAxesReported) {
  ZCaptionControl control(root.get(), ZString("c"), ZCaptionRef::FromText("Threshold", 24));
  const ZPoint both = control.GetMinimalClientSize();
  EXPECT_GT(both.x, 0);
  EXPECT_GT(both.y, 0);
  control.measureFlags = ZCaptionControl::kMeasureWidth;
  EXPECT_EQ(control.GetMinimalClientSize(), (ZPoint{both.x, 0}));
  control.measureFlags = 0;
  EXPECT_EQ(control.GetMinimalClientSize(), (ZPoint{0, 0}));
}

TEST(ZCaptionControl, ContrastColourRaisesTheBrightestChannelOrGivesBlack) {
  struct Case {
    uint32_t in, out;
  } cases[] = {
      {0x80204060u, 0x8055AAFFu}, {0x40000000u, 0x40FFFFFFu}, {0xFF808080u, 0xFF000000u},
      {0x11800000u, 0x11000000u}, {0xFF7F0000u, 0xFFFF0000u}, {0x00000001u, 0x000000FFu},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ZCaptionControl::ContrastColor(c.in), c.out) << std::hex << c.in;
  }
}

TEST_F(ZCaptionControlTest, AnOpaqueBackgroundFillsWithTheContrastColourOnly) {
  ZCaptionControl control(root.get(), ZString("c"), ZCaptionRef());
  Place(control, {0, 0}, {20, 10});
  control.controlType = ZControl::kNoBackground;
  ZBitmap target(ZSize{20, 10});
  target.Fill(0xFF102030u);
  ZBitmap reference(ZSize{20, 10});
  reference.Fill(0xFF102030u);
  ZColorDrawer drawer(target);
  drawer.colors[1] = 0x80204060u;
  EXPECT_TRUE(control.PaintStyleBackground(drawer));
  EXPECT_TRUE(SamePixels(target, reference));
  control.SetFlag(ZControlFlag::OpaqueBackground, true);
  EXPECT_TRUE(control.PaintStyleBackground(drawer));
  ZColorDrawer expected(reference);
  ZRect all{0, 0, 19, 9};
  expected.FillRectangle(all, 0x8055AAFFu, ZBlendModes::AlphaBlend);
  EXPECT_TRUE(SamePixels(target, reference));
}

TEST_F(ZCaptionControlTest, AControlOutsideTheClipPaintsNothingAndKeepsTheClip) {
  ZCaptionControl control(root.get(), ZString("c"), ZCaptionRef::FromText("Mix", 24));
  Place(control, {0, 0}, {30, 14});
  ZBitmap target(ZSize{80, 80});
  target.Fill(0xFFFFFFFFu);
  ZBitmap untouched(ZSize{80, 80});
  untouched.Fill(0xFFFFFFFFu);
  ZColorDrawer drawer(target, &style, &control);
  drawer.SetClipRect(ZRect{50, 50, 60, 60});
  control.Paint(drawer);
  EXPECT_EQ(drawer.GetClipRect(), (ZRect{50, 50, 60, 60}));
  EXPECT_TRUE(SamePixels(target, untouched));
  // Inside the clip the caption paints, and the clip comes back as it was.
  drawer.SetClipRect(ZRect{0, 0, 79, 79});
  control.Paint(drawer);
  EXPECT_EQ(drawer.GetClipRect(), (ZRect{0, 0, 79, 79}));
  EXPECT_FALSE(SamePixels(target, untouched));
}

using ZCaptionControlThreads = ZControlsFixture;

TEST_F(ZCaptionControlThreads, ACaptionReplacedFromAWorkerWhileTheGuiThreadPaints) {
  ZCaptionControl control(root.get(), ZString("c"), ZCaptionRef::FromText("Start", 24));
  Place(control, {0, 0}, {60, 14});
  ZBitmap target(ZSize{60, 14});
  ZColorDrawer drawer(target, &style, &control);
  std::atomic<bool> done{false};
  std::thread worker([&] {
    for (int32_t i = 0; i < 10000; ++i) {
      control.SetCaption(ZCaptionRef::FromString(
          ZStringFormatter("Caption {0}").AppendInt(i).GetOutput(), 24));
    }
    done = true;
  });
  int32_t paints = 0;
  while (!done || paints == 0) {
    control.Paint(drawer);
    const ZCaptionRef shown = control.GetCaption(nullptr, ZPoint{0, 0});
    ASSERT_TRUE(shown.GetText().ToUtf8().starts_with("Caption") ||
                shown.GetText().ToUtf8() == "Start");
    ++paints;
  }
  worker.join();
  EXPECT_EQ(control.GetCaption(nullptr, ZPoint{0, 0}).GetText().ToUtf8(), "Caption 9999");
}

}  // namespace
