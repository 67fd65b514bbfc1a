#include "widgets/editors/ZPianoKeyboard.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>

#include "draw/ZColorBytes.h"
#include "draw/ZDrawer.h"
#include "draw/ZDrawerClipGuard.h"
#include "draw/blend/ZBlendMode.h"

namespace {

// Per semitone of a 112-pixel octave: where the upper part ends, where a white key's lower part
// ends (a black key repeats the white key before it), and whether the key is black.
struct KeyShape {
  int32_t upperEnd;
  int32_t lowerEnd;
  bool black;
};
constexpr KeyShape kKeys[12] = {
    {9, 15, false},   {19, 15, true},   {27, 31, false}, {37, 31, true},
    {46, 46, false},  {55, 62, false},  {65, 62, true},  {73, 78, false},
    {83, 78, true},   {91, 94, false},  {101, 94, true}, {110, 110, false},
};
constexpr int32_t kLabelBand = 14;
constexpr uint8_t kLabelTextFlags = 8;

uint32_t Rgb(uint32_t alpha, uint32_t grey) noexcept {
  return (alpha << 24) | (grey << 16) | (grey << 8) | grey;
}
using ZColorBytes::MaxChannel;
using ZColorBytes::ScaleToMax;
using ZColorBytes::WithAlpha;

uint32_t Lighter(uint32_t c) noexcept { return ScaleToMax(c, std::min(MaxChannel(c), 235u) + 20); }
uint32_t Darker(uint32_t c) noexcept {
  const uint32_t m = MaxChannel(c);
  return m < 40 ? c & 0xFF000000u : ScaleToMax(c, m - 40);
}

}  // namespace

// The key positions of one paint: a table position p of octave j, in client pixels.
struct ZPianoKeyboard::Geometry {
  bool fitted = false;
  int32_t x1 = 0;
  int32_t zoom = 1;
  int32_t octaveWidth = 0;  // scrolling: scaled(112 * zoom)
  int32_t origin = 0;       // scrolling: x1 - position * zoom
  double factor = 1.0;      // fitted: client width over the keys' width
  std::array<int32_t, 12> upper{};  // scrolling: zoom * scaled(p), per semitone
  std::array<int32_t, 12> lower{};

  int32_t OctaveStart(int32_t j) const noexcept {
    return fitted ? x1 + int32_t(std::lround(kOctaveWidth * j * factor)) : origin + j * octaveWidth;
  }
  int32_t At(int32_t j, int32_t p, int32_t scaledOffset) const noexcept {
    return fitted ? x1 + int32_t(std::lround((kOctaveWidth * j + p) * factor))
                  : OctaveStart(j) + scaledOffset;
  }
};

bool ZPianoKeyboard::IsMarked(int32_t key) const noexcept {
  if (!marks_.empty()) return size_t(key) < marks_.size() && marks_[size_t(key)] != 0;
  return key == GetNote();
}

uint32_t ZPianoKeyboard::KeyColor(ZDrawer& drawer, int32_t key, uint32_t baseAlpha) const {
  const bool black = kKeys[key % 12].black;
  uint32_t c = 0;
  if (IsMarked(key)) {
    drawer.GetColor(c, markedColorIndex);
    if (black) c = ZColorBytes::ScaleChannels(c, 3, 5);
  } else if (black) {
    c = Rgb(baseAlpha, 20);
  } else {
    c = Rgb(baseAlpha, key % 12 == 0 && keyCount >= 13 ? 180 : 240);
  }
  if (key == hoverKey_) {
    const uint32_t a = c >> 24;
    c = WithAlpha(Lighter(c), a < 235 ? a + 20 : 255);
  }
  return c;
}

void ZPianoKeyboard::Paint(ZDrawer& drawer) {
  const ZRect& r = clientRect;
  const int32_t band = (options & kOctaveLabels) != 0 ? Scaled(kLabelBand) : 0;
  const int32_t top = keyboardHeight > 0 ? r.y2 - Scaled(keyboardHeight) : r.y1;
  const int32_t bottom = r.y2 - band;
  const int32_t upperBottom = top + (bottom - top) * 2 / 3;
  const ZRect clip = drawer.GetClipRect();
  const ZRect visible{std::max(clip.x1, r.x1), std::max(clip.y1, r.y1), std::min(clip.x2, r.x2),
                      std::min(clip.y2, r.y2)};
  if (visible.IsEmpty()) return;
  ZDrawerClipGuard guard(drawer, visible, false);

  Geometry g;
  g.x1 = r.x1;
  const int32_t position = ReadPosition();
  if (!Scrolls()) {
    g.fitted = true;
    g.factor = double(r.x2 - r.x1 + 1) / double(keyCount * kOctaveWidth / 12);
  } else {
    g.zoom = zoom_;
    g.octaveWidth = Scaled(kOctaveWidth * zoom_);
    g.origin = r.x1 - position * zoom_;
    for (size_t s = 0; s < 12; ++s) {
      g.upper[s] = zoom_ * Scaled(kKeys[s].upperEnd);
      g.lower[s] = zoom_ * Scaled(kKeys[s].lowerEnd);
    }
  }

  const size_t count = size_t(std::max(keyCount, 0));
  if (keyTops_.capacity() < count) {
    keyTops_.reserve(std::bit_ceil(count));
    keyBottoms_.reserve(std::bit_ceil(count));
  }
  keyTops_.resize(count);
  keyBottoms_.resize(count);

  uint32_t base = 0;
  drawer.GetColor(base, 1);
  const uint32_t a = base >> 24;
  ZFont* font = GetFont();
  int32_t upperEdge = 0;
  int32_t lowerEdge = 0;
  int32_t lastLowerEnd = 0;
  for (int32_t k = 0; k < keyCount; ++k) {
    const int32_t j = k / 12;
    const int32_t s = k % 12;
    const KeyShape& shape = kKeys[s];
    if (s == 0) upperEdge = lowerEdge = g.OctaveStart(j);
    const int32_t upperEnd = g.At(j, shape.upperEnd, g.upper[size_t(s)]);
    const int32_t lowerEnd = g.At(j, shape.lowerEnd, g.lower[size_t(s)]);
    const bool separated = s == 4 || s == 11;  // a one-pixel column after E and B
    keyTops_[size_t(k)] = {upperEdge, top, upperEnd - (separated ? 1 : 0), upperBottom};
    upperEdge = upperEnd + 1;
    keyBottoms_[size_t(k)] = shape.black ? ZRect{0, 0, -1, -1}
                                         : ZRect{lowerEdge, upperBottom + 1, lowerEnd - 1, bottom};
    lowerEdge = lowerEnd + 1;
    lastLowerEnd = lowerEnd;

    const uint32_t c = KeyColor(drawer, k, a);
    const uint32_t alpha = ((c >> 24) + 1) * a >> 8;
    const uint32_t color = WithAlpha(c, alpha);
    ZRect upper = keyTops_[size_t(k)];
    drawer.FillRectangleGradient(upper, WithAlpha(Lighter(c), alpha), color, 0,
                                 ZBlendModes::AlphaBlend);
    if (!shape.black) {
      ZRect lower = keyBottoms_[size_t(k)];
      drawer.FillRectangleGradient(lower, color, WithAlpha(Darker(c), alpha), 0,
                                   ZBlendModes::AlphaBlend);
    }
    if (band > 0 && (s == 11 || k == keyCount - 1)) {
      ZRect labelBand{g.OctaveStart(j), r.y2 - band + 1, lastLowerEnd - 1, r.y2};
      drawer.FillRectangle(labelBand, Rgb(a, 20), ZBlendModes::AlphaBlend);
      drawer.AlignedTextOut(font, labelBand, OctaveLabel(j), kLabelTextFlags, Rgb(a, 240),
                            ZBlendModes::AlphaBlend);
    }
  }
}
