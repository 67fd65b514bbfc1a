#include "views/graph/ZSampleGraphLayer.h"

#include <algorithm>
#include <cmath>

#include "core/ZStringFormatter.h"
#include "draw/ZColor.h"
#include "draw/ZDrawer.h"
#include "draw/ZWaveformDrawing.h"
#include "gui/ZControl.h"
#include "io/audio/ZSampleBuffer.h"
#include "views/graph/ZGraphEditor.h"

ZSampleGraphLayer::ZSampleGraphLayer() { Opacity = 0.75f; }

void ZSampleGraphLayer::SetSamples(ZControl* owner, const ZSampleBuffer* sample,
                                   BitmapRef bitmap, bool release) {
  Sample = sample;
  SampleFlags |= kRenderAgain;
  if (bitmap.byValue) {
    if (bitmap.bitmap != nullptr && bitmap.bitmap != &Bitmap) Bitmap.Recreate(*bitmap.bitmap);
    Target = &Bitmap;
  } else {
    Target = bitmap.bitmap != nullptr ? bitmap.bitmap : &Bitmap;
  }
  if (owner == nullptr || release) Target->ReleaseSystemObjects();
  if (owner != nullptr) owner->Invalidate();
}

ZSampleGraphLayer::~ZSampleGraphLayer() = default;

void ZSampleGraphLayer::UpdateMapping(ZGraphEditor&) { SampleFlags |= kRenderAgain; }

ZString ZSampleGraphLayer::DurationText(int64_t frames, double sampleRate) {
  const int64_t ms = std::llround(static_cast<double>(frames) * 1000.0 / sampleRate);
  return ZStringFormatter(ZString("{0}.{1;03}")).AppendInt(ms / 1000).AppendInt(ms % 1000)
      .GetOutput();
}

void ZSampleGraphLayer::PickColours(ZGraphEditor& editor, ZDrawer& drawer, uint32_t& first,
                                    uint32_t& second) {
  uint32_t c = 0;
  GetColor(c, editor, drawer);
  c |= 0xFF000000u;
  uint8_t hue = 0, saturation = 0, value = 0;
  ZColor::ToHSV(c, hue, saturation, value);
  if ((Color >> 24) != 0) {
    first = c;
    ZColor::FromHSV(second, static_cast<uint8_t>(hue + 40), saturation, value);
  } else {
    value = std::max<uint8_t>(value, 64);
    ZColor::FromHSV(first, 0, 255, value);
    ZColor::FromHSV(second, 96, 255, value);
    first |= 0xFF000000u;
  }
  second |= 0xFF000000u;
}

void ZSampleGraphLayer::Render(ZGraphEditor& editor, ZDrawer& drawer) {
  const ZRect& plot = editor.PlotRect;
  const int32_t w = plot.x2 - plot.x1 + 1;
  const int32_t h = plot.y2 - plot.y1 + 1;
  if (Sample == nullptr || w < 0 || h < 0) {
    Target->ReleaseSystemObjects();
    return;
  }
  if ((SampleFlags & kRenderAgain) == 0 && Target->Width() == w && Target->Height() == h) return;
  SampleFlags &= static_cast<uint8_t>(~kRenderAgain);
  Target->SetSize({w, h});
  Target->Fill(0x00FFFFFFu);
  if (Target->Pixels() == nullptr) return;

  uint32_t first = 0, second = 0;
  PickColours(editor, drawer, first, second);
  const bool vertical = (SampleFlags & kVertical) != 0;
  const int32_t n = Sample->GetLength();
  const double t0 = vertical ? editor.ViewMinY.Get() : editor.ViewMinX.Get();
  const double t1 = vertical ? editor.ViewMaxY.Get() : editor.ViewMaxX.Get();
  const double lo = vertical ? editor.ViewMinX.Get() : editor.ViewMinY.Get();
  const double hi = vertical ? editor.ViewMaxX.Get() : editor.ViewMaxY.Get();
  const auto frameAt = [n](double t) {
    const double f = std::min(static_cast<double>(n - 1), std::trunc(t * n));
    return f < 1.0 ? 0 : static_cast<int32_t>(f);
  };
  const int32_t firstFrame = frameAt(t0);
  const int32_t lastFrame = frameAt(t1);

  ZSampleBuffer channelView;
  const ZSampleBuffer* shown = Sample;
  if (Channel >= 0) {
    if (Channel >= Sample->GetChannelCount()) {
      Target->ReleaseSystemObjects();
      return;
    }
    float* channel = Sample->GetChannel(Channel);
    channelView.AttachExternal(&channel, 1, n, 0);
    channelView.SetSampleRate(Sample->GetSampleRate());
    shown = &channelView;
  }

  if ((SampleFlags & kAnalysis) != 0) {
    Analysis.orientation = vertical ? 1 : 0;
    Analysis.firstSample = firstFrame;
    Analysis.lastSample = lastFrame;
    Analysis.frequencyLow = static_cast<float>(lo);
    Analysis.frequencyHigh = static_cast<float>(hi);
    Analysis.levelFloor = LevelRange[0];
    Analysis.levelCeiling = LevelRange[1];
    DrawSonogram(Analysis, *shown, *Target);
  } else {
    const auto level = [this](double v) {
      return static_cast<double>(static_cast<float>(SignedLevels == 0 ? 2.0 * v - 1.0 : v));
    };
    DrawWaveform(*shown, *Target, vertical, firstFrame, lastFrame, level(lo), level(hi), &first,
                 &second, SignedLevels);
  }
  Valid = true;
}

void ZSampleGraphLayer::Paint(ZGraphEditor& editor, ZDrawer& drawer) {
  if (Sample == nullptr) return;
  Render(editor, drawer);
  if (Target->Width() <= 0) return;
  uint32_t color = 0;
  GetColor(color, editor, drawer);
  // Render leaves the picture at the plot's size, where the stretch maps it one to one: the
  // blit draws the same pixels without resampling every one of them.
  drawer.BitBlt(editor.PlotRect, *Target, {0, 0}, static_cast<uint8_t>(color >> 24),
                ZBlendModes::AlphaBlend);
  if ((SampleFlags & kShowDuration) == 0) return;
  ZFont* font = drawer.GetFont(LabelFont);
  if (font == nullptr) return;
  const auto index = static_cast<uint32_t>(ColorIndex);
  const uint32_t label = 0xFF000000u | ((index & 0xFFu) << 16) | (index & 0xFF00u) |
                         ((index >> 16) & 0xFFu);
  ZRect durationRect = editor.PlotRect;
  drawer.AlignedTextOut(font, durationRect,
                        DurationText(Sample->GetLength(), Sample->GetSampleRate()), 2, label,
                        ZBlendModes::AlphaBlend);
}
