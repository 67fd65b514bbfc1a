#include "views/shapes/ZHarmonicsLayer.h"

#include <algorithm>

#include "core/ZStringFormatter.h"
#include "draw/ZColorBytes.h"
#include "draw/ZDrawer.h"
#include "draw/ZDrawerClipGuard.h"
#include "draw/ZFont.h"
#include "views/graph/ZGraphEditor.h"

namespace {

// Unscaled inset of a label from the plot's ends.
constexpr int32_t kLabelInset = 5;
constexpr uint8_t kTextFlags = 24;

using ZColorBytes::WithAlpha;

uint32_t Channel(uint32_t color, int32_t shift) noexcept { return (color >> shift) & 0xFFu; }

// Each channel of base moved towards toward by m / 256.
uint32_t Mix(uint32_t base, uint32_t toward, uint32_t m) noexcept {
  uint32_t out = 0;
  for (int32_t shift = 0; shift < 24; shift += 8)
    out |= ((Channel(toward, shift) * m + Channel(base, shift) * (255 - m)) >> 8) << shift;
  return out;
}

int32_t Log2(int32_t power) noexcept {
  int32_t n = 0;
  while ((power >>= 1) != 0) ++n;
  return n;
}

}  // namespace

ZHarmonicLabel& ZHarmonicLabelCache::Insert(int32_t index) {
  if (buckets_.empty()) buckets_.resize(kBucketCount);
  std::vector<Entry>& bucket = buckets_[static_cast<size_t>(index & (kBucketCount - 1))];
  auto it = std::lower_bound(bucket.begin(), bucket.end(), index,
                             [](const Entry& e, int32_t i) { return e.index < i; });
  if (it == bucket.end() || it->index != index) {
    it = bucket.insert(it, Entry{index, std::make_unique<ZHarmonicLabel>()});
    ++size_;
  }
  return *it->label;
}

ZString ZHarmonicsLayer::LabelText(int32_t index) {
  if (index == 0) return ZString("Fundamental");
  if (!IsOctaveBar(index)) return ZString();
  return ZStringFormatter(ZString("{0+} oct")).AppendInt(Log2(index + 1)).GetOutput();
}

void ZHarmonicsLayer::Paint(ZGraphEditor& editor, ZDrawer& drawer) {
  if (Values == nullptr || !HasRoomForBars()) return;
  const ZDrawerClipGuard clip(drawer, InnerPlot(editor), true);
  if (clip.IsEmpty()) return;
  const uint32_t base = BarColor(drawer, ColorIndex);
  const uint32_t a = base >> 24;
  uint32_t second = 0;
  drawer.GetColor(second, SecondColorIndex);
  const uint32_t secondAlpha = second >> 24;
  const uint32_t highlight =
      secondAlpha > 2 ? WithAlpha(Mix(base, second, ((secondAlpha + 1) * 70) >> 8), a) : base;
  const uint32_t column = WithAlpha(second, ((secondAlpha + 1) * 100) >> 8);
  ZFont* font = drawer.GetFont(-1);
  const int32_t n = BarCount();
  for (int32_t i = 0; i < n; ++i) {
    const bool octave = IsOctaveBar(i);
    uint32_t color = octave ? highlight : base;
    if (octave) {
      ZRect whole = ColumnRect(i);
      drawer.FillRectangle(whole, column, ZBlendModes::AlphaBlend);
    }
    if ((BarFlags & kUniformColor) == 0) {
      const uint32_t f = 80 + (i % 2 == 0 ? 20 : 0) + (octave ? 100 : 0);
      color = WithAlpha(color, (((color >> 24) + 1) * f) >> 8);
    }
    ZRect bar = BarRect(i, Values[i]);
    drawer.FillRectangle(bar, color, ZBlendModes::AlphaBlend);
    if (octave) PaintLabel(editor, drawer, font, i, color);
  }
}

void ZHarmonicsLayer::PaintLabel(ZGraphEditor&, ZDrawer& drawer, ZFont* font, int32_t index,
                                 uint32_t barColor) {
  if (font == nullptr) return;
  const ZString text = LabelText(index);
  ZRect area = ColumnRect(index);
  const uint32_t color = ZColorBytes::BlackOrWhiteOn(barColor);
  if ((BarFlags & kHorizontal) == 0) {
    const int32_t inset = drawer.ScaleX(kLabelInset);
    area.x1 += inset;
    area.x2 -= inset;
    drawer.AlignedTextOut(font, area, text, kTextFlags, color, ZBlendModes::AlphaBlend);
    return;
  }
  const int32_t inset = drawer.ScaleY(kLabelInset);
  area.y1 += inset;
  area.y2 -= inset;
  ZHarmonicLabel& label = labels_.Insert(index);
  if (label.mask.Width() < 1 || label.face != font->GetFace() ||
      label.text.CompareNoCase(0, text, 0, INT32_MAX) != 0) {
    font->RenderTextToAlphaMask(text, label.mask, true);
    label.text = text;
    label.face = font->GetFace();
    ++labelRenders_;
  }
  const ZRect source = label.mask.Bounds();
  drawer.AlphaMaskAligned(area, label.mask, source, ZDrawer::kAlignBottom, color,
                          ZBlendModes::AlphaBlend, ZSize{-1, 0});
}
