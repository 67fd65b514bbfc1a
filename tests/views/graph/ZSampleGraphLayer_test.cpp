#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "draw/ZColor.h"
#include "io/audio/ZSampleBuffer.h"
#include "tests/views/graph/ZGraphFixture.h"
#include "views/graph/ZSampleGraphLayer.h"

namespace {

// Notes the blits and texts the layer paints.
class ZNotingDrawer : public ZColorDrawer {
 public:
  using ZColorDrawer::ZColorDrawer;
  void BitBlt(const ZRect& target, const ZBitmap& source, ZPoint sourceOrigin, uint8_t alpha,
              ZBlendMode mode) override {
    blits.push_back(target);
    blitAlphas.push_back(alpha);
    ZColorDrawer::BitBlt(target, source, sourceOrigin, alpha, mode);
  }
  int32_t AlignedTextOut(ZFont& font, const ZRect& rect, const ZString& text, uint32_t flags,
                         uint32_t color, ZBlendMode mode) override {
    texts.push_back(text.ToUtf8());
    textColors.push_back(color);
    textRects.push_back(rect);
    return ZColorDrawer::AlignedTextOut(font, rect, text, flags, color, mode);
  }
  std::vector<ZRect> blits;
  std::vector<uint8_t> blitAlphas;
  std::vector<std::string> texts;
  std::vector<uint32_t> textColors;
  std::vector<ZRect> textRects;
};

class ZSampleGraphLayerTest : public ZGraphFixture {
 protected:
  void SetUp() override {
    ZGraphFixture::SetUp();
    layer.Color = 0xFF2060C0u;
    editor->AddLayer(layer, false);
    editor->Relayout();
  }
  // A ramp over channel c: frame i holds offset + i / count (minus for odd channels).
  static void Ramp(ZSampleBuffer& buffer, int32_t frames, int32_t channels, int32_t offset = 0,
                   int32_t count = 1000) {
    buffer.Allocate(channels, frames);
    buffer.SetSampleRate(1000.0);
    for (int32_t c = 0; c < channels; ++c)
      for (int32_t i = 0; i < frames; ++i)
        buffer.GetChannel(c)[i] =
            static_cast<float>((c % 2 == 0 ? 1 : -1) * (offset + i) / double(count));
  }
  ZNotingDrawer& Paint(ZSampleGraphLayer& shown) {
    target = std::make_unique<ZBitmap>(ZSize{447, 223});
    drawer = std::make_unique<ZNotingDrawer>(*target, &style, editor);
    shown.Paint(*editor, *drawer);
    return *drawer;
  }
  ZBitmap PictureOf(const ZSampleBuffer& sample, double view0, double view1) {
    ZSampleGraphLayer other;
    other.Color = layer.Color;
    other.Sample = &sample;
    editor->ViewMinX.Set(view0);
    editor->ViewMaxX.Set(view1);
    Paint(other);
    return other.Bitmap;
  }

  ZSampleGraphLayer layer;
  ZSampleBuffer sample;
  std::unique_ptr<ZBitmap> target;
  std::unique_ptr<ZNotingDrawer> drawer;
};

TEST_F(ZSampleGraphLayerTest, DurationLabel) {
  struct Case {
    int64_t frames;
    double rate;
    const char* text;
  };
  for (const Case& c : {Case{96000, 48000.0, "2.000"}, Case{1234, 1000.0, "1.234"},
                        Case{0, 44100.0, "0.000"}, Case{66150, 44100.0, "1.500"},
                        Case{61007, 1000.0, "61.007"}})
    EXPECT_EQ(ZSampleGraphLayer::DurationText(c.frames, c.rate).ToUtf8(), c.text) << c.frames;

  Ramp(sample, 1234, 1);
  layer.Sample = &sample;
  layer.SampleFlags |= ZSampleGraphLayer::kShowDuration;
  layer.ColorIndex = 0x00332211;
  ZNotingDrawer& d = Paint(layer);
  ASSERT_EQ(d.texts, std::vector<std::string>{"1.234"});
  EXPECT_EQ(d.textColors[0], 0xFF112233u);
  // The label goes through the text painters' form: a drawer's origin moves it with the plot.
  d.texts.clear();
  d.textRects.clear();
  d.SetOrigin({5, 7});
  layer.Paint(*editor, d);
  ASSERT_EQ(d.textRects.size(), 1u);
  const ZRect& plot = editor->PlotRect;
  EXPECT_EQ(d.textRects[0], (ZRect{plot.x1 + 5, plot.y1 + 7, plot.x2 + 5, plot.y2 + 7}));
}

TEST_F(ZSampleGraphLayerTest, TheViewChoosesTheFrames) {
  Ramp(sample, 1000, 1);
  ZSampleBuffer slice;  // frames 250 .. 500 of the same ramp
  Ramp(slice, 251, 1, 250);
  EXPECT_TRUE(SamePixels(PictureOf(sample, 0.25, 0.5), PictureOf(slice, 0.0, 1.0)));
  // 0.0001 of 1000 frames truncates to frame 0; 0.001 is frame 1.
  EXPECT_TRUE(SamePixels(PictureOf(sample, 0.0001, 1.0), PictureOf(sample, 0.0, 1.0)));
  EXPECT_FALSE(SamePixels(PictureOf(sample, 0.001, 0.3), PictureOf(sample, 0.0, 0.3)));
}

TEST_F(ZSampleGraphLayerTest, PaintsThePictureOverThePlotAndAMissingChannelNothing) {
  Ramp(sample, 1000, 2);
  layer.Sample = &sample;
  ZNotingDrawer& shown = Paint(layer);
  ASSERT_EQ(shown.blits.size(), 1u);
  EXPECT_EQ(shown.blits[0], editor->PlotRect);
  EXPECT_EQ(layer.Bitmap.Width(), editor->PlotRect.x2 - editor->PlotRect.x1 + 1);
  EXPECT_EQ(layer.Bitmap.Height(), editor->PlotRect.y2 - editor->PlotRect.y1 + 1);

  layer.Channel = 2;
  layer.UpdateMapping(*editor);
  EXPECT_TRUE(Paint(layer).blits.empty());
  EXPECT_EQ(layer.Bitmap.Width(), 0);

  layer.Channel = 1;  // the falling ramp alone
  layer.UpdateMapping(*editor);
  Paint(layer);
  ZSampleBuffer both;
  Ramp(both, 1000, 2);
  both.GetChannel(0)[0] = 0.0f;
  EXPECT_FALSE(SamePixels(layer.Bitmap, PictureOf(both, 0.0, 1.0)));
}

TEST_F(ZSampleGraphLayerTest, ThePictureLandsOnThePlotAsItsStretchWould) {
  Ramp(sample, 1000, 2);
  layer.Sample = &sample;
  layer.Color = 0xB02060C0u;
  Paint(layer);
  // Every alpha and colour in the picture and under it; the picture stands (no new render).
  const auto scatter = [](ZBitmap& bitmap, uint32_t seed) {
    for (int64_t i = 0; i < int64_t{bitmap.Width()} * bitmap.Height(); ++i)
      bitmap.Pixels()[i] = static_cast<uint32_t>((i + seed) * 2654435761u);
  };
  scatter(layer.Bitmap, 7);
  const ZRect plot = editor->PlotRect;
  const ZRect whole{0, 0, layer.Bitmap.Width() - 1, layer.Bitmap.Height() - 1};
  // The whole target, the plot cut on every side, its last column, its last row, beside it.
  for (const ZRect& clip : {ZRect{0, 0, 446, 222}, ZRect{60, 20, 300, 150},
                            ZRect{plot.x2, 0, plot.x2, 222}, ZRect{0, plot.y2, 446, plot.y2},
                            ZRect{0, 0, plot.x1 - 1, 222}}) {
    ZBitmap painted(ZSize{447, 223});
    ZBitmap stretched(ZSize{447, 223});
    scatter(painted, 3);
    scatter(stretched, 3);
    ZNotingDrawer paint(painted, &style, editor);
    paint.SetClipRect(clip);
    layer.Paint(*editor, paint);
    ASSERT_EQ(paint.blitAlphas.size(), 1u);
    ZColorDrawer stretch(stretched, &style, editor);
    stretch.SetClipRect(clip);
    stretch.StretchBlt(plot, layer.Bitmap, whole, paint.blitAlphas[0], ZBlendModes::AlphaBlend);
    EXPECT_TRUE(SamePixels(painted, stretched))
        << clip.x1 << "," << clip.y1 << "," << clip.x2 << "," << clip.y2;
  }
}

TEST_F(ZSampleGraphLayerTest, ChannelColoursComeFromTheOwnOrTheStyleColour) {
  sample.Allocate(2, 1000);
  sample.SetSampleRate(1000.0);
  for (int32_t i = 0; i < 1000; ++i) {
    sample.GetChannel(0)[i] = 0.5f;  // row 50 of the 201-row plot
    sample.GetChannel(1)[i] = -0.5f;  // row 150
  }
  layer.Sample = &sample;
  const auto pixel = [this](int32_t x, int32_t y) {
    return layer.Bitmap.Pixels()[x + static_cast<int64_t>(y) * layer.Bitmap.Width()];
  };
  const auto hsv = [](uint8_t h, uint8_t s, uint8_t v) {
    uint32_t c = 0;
    ZColor::FromHSV(c, h, s, v);
    return c | 0xFF000000u;
  };
  layer.Color = 0xFF0000FFu;
  uint8_t h = 0, s = 0, v = 0;
  ZColor::ToHSV(0xFF0000FFu, h, s, v);
  Paint(layer);
  EXPECT_EQ(pixel(200, 50), 0xFF0000FFu);
  EXPECT_EQ(pixel(200, 150), hsv(static_cast<uint8_t>(h + 40), s, v));

  layer.Color = 0x00FFFFFFu;  // the style colour, white here: hues 0 and 96 at its value
  layer.UpdateMapping(*editor);
  Paint(layer);
  EXPECT_EQ(pixel(200, 50), 0xFFFF0000u);
  EXPECT_EQ(pixel(200, 150), hsv(96, 255, 255));
}

TEST_F(ZSampleGraphLayerTest, RendersOncePerViewChange) {
  Ramp(sample, 1000, 1);
  layer.Sample = &sample;
  Paint(layer);
  const ZBitmap first = layer.Bitmap;
  for (int32_t i = 0; i < 1000; ++i) sample.GetChannel(0)[i] = -sample.GetChannel(0)[i];
  Paint(layer);
  EXPECT_TRUE(SamePixels(layer.Bitmap, first));  // only blitted
  layer.UpdateMapping(*editor);
  Paint(layer);
  EXPECT_FALSE(SamePixels(layer.Bitmap, first));
}

TEST_F(ZSampleGraphLayerTest, TheSonogramPictureTakesTheLevelRange) {
  sample.Allocate(1, 4800);
  sample.SetSampleRate(48000.0);
  for (int32_t i = 0; i < 4800; ++i) sample.GetChannel(0)[i] = (i % 48) < 24 ? 0.5f : -0.5f;
  layer.Sample = &sample;
  layer.SampleFlags |= ZSampleGraphLayer::kAnalysis;
  Paint(layer);
  EXPECT_EQ(layer.Analysis.levelFloor, -140.0);
  EXPECT_EQ(layer.Analysis.lastSample, 4799);
  bool lit = false;
  for (int64_t i = 0; i < int64_t{layer.Bitmap.Width()} * layer.Bitmap.Height(); ++i)
    lit |= (layer.Bitmap.Pixels()[i] >> 24) != 0;
  EXPECT_TRUE(lit);
}

}  // namespace

namespace {

TEST_F(ZSampleGraphLayerTest, SetSamplesBindsOrCopiesThePictureAndRendersAgain) {
  ZSampleBuffer sample;
  ZBitmap shared(ZSize{3, 2});
  ZSampleGraphLayer layer;
  layer.SampleFlags = 0;
  layer.SetSamples(editor, &sample, {&shared, false}, false);
  EXPECT_EQ(layer.Sample, &sample);
  EXPECT_EQ(layer.Target, &shared) << "by reference";
  EXPECT_NE(layer.SampleFlags & ZSampleGraphLayer::kRenderAgain, 0);
  layer.SetSamples(editor, &sample, {&shared, true}, false);
  EXPECT_EQ(layer.Target, &layer.Bitmap) << "by value";
  EXPECT_EQ(layer.Bitmap.Width(), 3);
  EXPECT_EQ(layer.Bitmap.Height(), 2);
  layer.SetSamples(editor, nullptr, {&shared, false}, false);
  layer.SetSamples(nullptr, nullptr, {&layer.Bitmap, false}, false);
  EXPECT_EQ(layer.Bitmap.Width(), 0) << "without an owner the picture is always released";
  EXPECT_EQ(layer.Target, &layer.Bitmap) << "the own bitmap by reference binds it again";
  EXPECT_EQ(layer.Sample, nullptr);
}

}  // namespace
