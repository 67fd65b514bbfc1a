// The tuner's painting: the disabled text, the poly view's string cells and the mono view.

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "core/ZException.h"
#include "core/ZValueTexts.h"
#include "draw/ZColor.h"
#include "draw/ZColorBytes.h"
#include "draw/ZDrawer.h"
#include "draw/ZFontFace.h"
#include "draw/ZStretchMap.h"
#include "draw/ZTextLayout.h"
#include "dsp/analysis/ZSpectralPitchAnalyzer.h"
#include "dsp/analysis/ZTunerPitchDetector.h"
#include "views/analysis/ZTunerDisplay.h"

namespace {

constexpr uint8_t kCentred = ZTextLayout::kCentre | ZTextLayout::kVCentre;
constexpr uint8_t kCentredLine = kCentred | ZTextLayout::kSingleLine;
constexpr ZBlendMode kBlend = ZBlendModes::AlphaBlend;

constexpr uint32_t Rgba(uint32_t r, uint32_t g, uint32_t b, uint32_t a) {
  return a << 24 | r << 16 | g << 8 | b;
}
constexpr uint32_t kFlat = Rgba(127, 64, 64, 255);
constexpr uint32_t kSharp = Rgba(63, 100, 127, 255);
constexpr uint32_t kInTune = Rgba(63, 127, 75, 255);

// The colour's alpha a becomes (a x scale + scale) / 256.
uint32_t Faded(uint32_t color, uint32_t scale) {
  return ZColorBytes::WithAlpha(color, ((color >> 24) * scale + scale) / 256);
}
int32_t Round(double v) { return static_cast<int32_t>(std::lround(v)); }

void Text(ZDrawer& drawer, ZFont* font, ZRect rect, const ZString& text, uint8_t flags,
          uint32_t color) {
  drawer.AlignedTextOut(font, rect, text, flags, color, kBlend);
}

void Fill(ZDrawer& drawer, ZRect rect, uint32_t color) { drawer.FillRectangle(rect, color, kBlend); }

// The note colour: green in tune, towards red (flat) or blue (sharp) over an eighth of a semitone.
uint32_t NoteColor(double x) {
  const uint32_t base = x < 0.0 ? kFlat : kSharp;
  const auto a = static_cast<uint32_t>(Round(std::min(8.0 * std::fabs(x), 1.0) * 255.0));
  return ZMixBytes(kInTune, base, a);
}

ZString CentsText(int32_t cents) {
  if (cents == 0) return ZString("ok");
  ZString text(cents < 0 ? "-" : "+");
  text.Append(ZString::FromInteger(std::abs(cents), 10, 0, u' '));
  return text;
}

}  // namespace

ZFont* ZTunerDisplay::SizeFont(ZFont& font, int32_t width, int32_t height) {
  if (width <= 0 && height <= 0) return nullptr;
  ZFontRequest request;
  request.size = -height;
  request.width = -width;
  try {
    font.SetBundledFace(request);
  } catch (const ZException&) {
    return nullptr;
  }
  return &font;
}

void ZTunerDisplay::Paint(ZDrawer& drawer) {
  const ZRect r = clientRect;
  uint32_t c = 0;
  drawer.GetColor(c, 1);
  if (!IsSwitchedOn()) return PaintDisabled(drawer, r, c);
  if (analyzer_ != nullptr && (layoutFlags_ & kNoPolyView) == 0 && PaintPoly(drawer, r, c)) return;
  if (detector_ != nullptr) PaintMono(drawer, r, c);
}

void ZTunerDisplay::PaintDisabled(ZDrawer& drawer, const ZRect& r, uint32_t c) {
  const char* text = analyzer_ == nullptr  ? "Tuner Disabled"
                     : detector_ != nullptr ? "Disabled"
                                            : "PolyTuner Disabled";
  Text(drawer, drawer.GetFont(0), r, ZString::FromCString(text), kCentredLine, Faded(c, 80));
}

bool ZTunerDisplay::PaintPoly(ZDrawer& drawer, const ZRect& r, uint32_t c) {
  const ZPitchDetectionSettings& s = analyzer_->GetSettings();
  const ZPolyTunerFrame results = analyzer_->ReadResults();
  int32_t valid = 0;
  int32_t sounding = 0;
  for (int32_t i = 0; i < ZPolyTunerFrame::kStringCount; ++i) {
    if (s.Notes[static_cast<size_t>(i)] < 0) continue;
    ++valid;
    if (results.detected[static_cast<size_t>(i)]) ++sounding;
  }
  if ((layoutFlags_ & kAutomatic) != 0 && detector_ != nullptr && sounding <= 4) return false;
  if (valid == 0) return true;

  const int32_t w = r.x2 - r.x1 + 1;
  const int32_t h = r.y2 - r.y1 + 1;
  const bool columns = (layoutFlags_ & kColumns) != 0;
  ZFont* font = (layoutFlags_ & kOwnFonts) == 0 ? GetFont()
                : columns ? SizeFont(polyFont_, w / valid, 0)
                          : SizeFont(polyFont_, 0, Round(static_cast<double>(h) / valid * 0.8));
  int32_t band = 0;  // the text's width across rows, its height (x 1.5) along columns
  if (font != nullptr && font->HasLoadedFace())
    band = columns ? 3 * font->GetFace()->GetLineHeight() / 2 : font->GetTextWidth(ZString("XX"));
  const int32_t p = drawer.ScaleX(2);

  int32_t boundary = columns ? r.x1 : r.y2;
  int32_t left = valid;
  for (int32_t i = 0; i < ZPolyTunerFrame::kStringCount; ++i) {
    const int32_t note = s.Notes[static_cast<size_t>(i)];
    if (note < 0) continue;
    ZRect cell = r;
    if (columns) {
      const int32_t extent = (r.x2 - boundary + 1) / left;
      cell.x1 = boundary + p;
      cell.x2 = boundary + extent - p;
      boundary += extent;
    } else {
      const int32_t extent = (boundary - r.y1 + 1) / left;
      cell.y1 = boundary - extent + p;
      cell.y2 = boundary - p;
      boundary -= extent;
    }
    --left;
    const ZString name = NoteNameFromMidi(note);
    if (!results.detected[static_cast<size_t>(i)]) {
      Text(drawer, font, cell, name, kCentredLine, Faded(c, 30));
      continue;
    }
    uint32_t color = 0;
    drawer.AdjustColor(color, ZColor::FromIndex(i, 128, 128));
    const double v = results.deviation[static_cast<size_t>(i)];
    if (std::fabs(v) >= 0.01) {
      const double u = std::clamp(4.0 * v, -1.0, 1.0);
      ZRect bar = cell;
      if (columns) {
        const int32_t top = (cell.y1 + cell.y2 - band) / 2;
        const int32_t bottom = (cell.y1 + cell.y2 + band) / 2;
        if (u >= 0.0) {
          bar.y1 = top - Round(u * (top - cell.y1 + 1));
          bar.y2 = top;
        } else {
          bar.y1 = bottom;
          bar.y2 = bottom + Round(-u * (cell.y2 - bottom + 1));
        }
      } else {
        const int32_t lo = (cell.x1 + cell.x2 - band) / 2;
        const int32_t hi = (cell.x1 + cell.x2 + band) / 2;
        if (u >= 0.0) {
          bar.x1 = hi;
          bar.x2 = hi + Round(u * (cell.x2 - hi + 1));
        } else {
          bar.x1 = lo - Round(-u * (lo - cell.x1 + 1));
          bar.x2 = lo;
        }
      }
      Fill(drawer, bar, color);
    }
    Text(drawer, font, cell, name, kCentredLine, color);
  }
  return true;
}

void ZTunerDisplay::PaintMono(ZDrawer& drawer, const ZRect& r, uint32_t c) {
  double f = 0.0;
  double x = 0.0;
  ZString note;
  if (!detector_->GetNote(f, x, note)) return;

  const int32_t w = r.x2 - r.x1 + 1;
  ZFont* noteFont = nullptr;
  ZFont* smallFont = nullptr;
  if ((layoutFlags_ & kOwnFonts) != 0) {
    noteFont = SizeFont(noteFont_, w / 4, 0);
    smallFont = SizeFont(smallFont_, w / 8, 0);
  } else {
    const bool large = (layoutFlags_ & kLargeFonts) != 0;
    noteFont = drawer.GetFont(large ? 5 : 7);
    smallFont = drawer.GetFont(large ? 4 : 6);
  }

  const int32_t g = Round(1000.0 * x);
  const int32_t gp = std::min(g, 255);
  const int32_t ga = std::clamp(g, -255, 255);
  int32_t half = drawer.ScaleX(5);
  if (half < 2) half = 1;
  const int32_t ym = (r.y1 + r.y2) / 2;
  const int32_t xm = (r.x1 + r.x2) / 2;

  // The lower half is the meter: a frame, the deviation bar and the centre line.
  ZRect meter{r.x1, ym, r.x2, r.y2};
  drawer.Rectangle(meter, Rgba(0, 0, 0, 100), kBlend);
  const int32_t o = Round((w - 2 * half) * x);
  if (o != 0) {
    const uint32_t barColor = x < -0.02  ? Rgba(127, 64, 64, 240)
                              : x > 0.02 ? Rgba(63, 100, 127, 240)
                                         : Rgba(63, 127, 75, 240);
    // |o| columns outward from the first column beside the centre line.
    const ZRect bar = o > 0 ? ZRect{xm + half, ym, xm + half + o - 1, r.y2}
                            : ZRect{xm - half + o + 1, ym, xm - half, r.y2};
    Fill(drawer, bar, barColor);
  }
  Fill(drawer, ZRect{xm - half + 1, ym, xm + half - 1, r.y2}, Rgba(0, 0, 0, 255));

  const uint32_t t = NoteColor(x);
  const int32_t cents = Round(100.0 * x);
  const ZString centsText = CentsText(cents);
  ZString frequencyText = ZString::FromDouble(f, 1);
  frequencyText.Append(ZString(" Hz"));

  const int32_t limit = 2 * w / 10;
  const bool fits = noteFont != nullptr && smallFont != nullptr && noteFont->HasLoadedFace() &&
                    smallFont->HasLoadedFace() && noteFont->GetTextWidth(note) <= limit &&
                    smallFont->GetTextWidth(frequencyText) < limit;
  if (!fits) {
    Text(drawer, noteFont, ZRect{r.x1, r.y1, xm, ym}, note, kCentredLine, t);
    Text(drawer, noteFont, ZRect{xm, r.y1, r.x2, ym}, centsText, kCentredLine, t);
    return;
  }
  Text(drawer, noteFont, ZRect{r.x1, r.y1, r.x2, ym}, note, kCentredLine, t);
  const int32_t third = w / 3;
  const ZRect leftBox{r.x1, r.y1, r.x1 + third, ym};
  if (cents < 0) Fill(drawer, leftBox, ZColorBytes::WithAlpha(kFlat, static_cast<uint32_t>(std::max(-ga, 0))));
  Text(drawer, smallFont, leftBox, centsText, kCentredLine, c);
  const ZRect rightBox{r.x2 - third, r.y1, r.x2, ym};
  if (cents > 0) Fill(drawer, rightBox, ZColorBytes::WithAlpha(kSharp, static_cast<uint32_t>(std::max(gp, 0))));
  Text(drawer, smallFont, rightBox, frequencyText, kCentred, c);
}
