#include "views/eq/EqResponseGraph.h"

#include <algorithm>
#include <cmath>
#include <complex>

#include "core/ZLockable.h"
#include "draw/ZDrawerClipGuard.h"
#include "draw/ZGraphColors.h"
#include "draw/blend/ZBlendMode.h"
#include "dsp/eq/EqShape.h"
#include "dsp/eq/ZEqualizerEngine.h"
#include "views/graph/ZGraphEditor.h"
#include "views/graph/ZRainbowColorSource.h"

namespace {

uint32_t BarAlpha(uint32_t color, uint32_t alpha) noexcept {
  return (std::min(alpha, 255u) << 24) | (color & 0xFFFFFFu);
}

}  // namespace

EqResponseGraph& EqResponseGraph::Of(EqShape& band, ZEqualizerEngine& owner) {
  if (auto* layer = dynamic_cast<EqResponseGraph*>(band.Curve.Get())) return *layer;
  auto layer = std::make_unique<EqResponseGraph>(&owner, &band);
  EqResponseGraph& made = *layer;
  band.Curve.Reset(std::move(layer));
  return made;
}

EqResponseCurves::EqResponseCurves(ZEqualizerEngine& engine) noexcept
    : Channels{EqResponseGraph(&engine), EqResponseGraph(&engine)} {
  Channels[1].Channel = 1;
  for (EqResponseGraph& layer : Channels) layer.FillAlpha = 0.4f;
}

EqDisplayRange EqResponseGraph::DisplayRange() const noexcept {
  if (Owner == nullptr) return {};
  return EqDisplayRangeOf(Owner->DisplayRangeValue, Owner->DisplayRangeSymmetric,
                          Owner->DisplayRangeMin, Owner->DisplayRangeMax);
}

void EqResponseGraph::UpdateMapping(ZGraphEditor& editor) {
  EqMapCurve(*this, editor, DisplayRange());
}

void EqResponseGraph::TakeSnapshot() noexcept {
  if (Owner != nullptr) EqCopyGuarded([this] { CopyFromOwner(); });
}

void EqResponseGraph::CopyFromOwner() {
  ZEqualizerEngine& core = *Owner;
  const double rate = core.SampleRate;
  if (rate < 1.0) return;
  // A null lock guards nothing.
  ZCriticalSection none;
  ZTryLockGuard guard(core.Lock != nullptr ? *core.Lock : none, true);
  if (!guard.Held()) return;
  const int32_t n = core.InstanceCount();
  while (static_cast<int32_t>(Snapshots.size()) < n)
    Snapshots.push_back(std::make_unique<EqBandSnapshot>());
  const bool bandLive = Band != nullptr && Band->Enabled && !Band->Mute;
  int32_t copied = 0;
  for (int32_t b = 0; b < n; ++b) {
    const ZEqBand& instance = core.Instances[b];
    const EqShape* source = instance.Source;
    if (Band != nullptr ? !bandLive || source != Band : source == nullptr || source->Mute)
      continue;
    EqBandSnapshot& copy = *Snapshots[static_cast<size_t>(copied++)];
    copy.Response = EqInstanceResponse::Of(instance);
    copy.Chains.assign(instance.Chains.begin(), instance.Chains.begin() + copy.Response.ChainCount);
    copy.Response.Chains = copy.Chains.data();
  }
  SampleRate = rate;
  NyquistLog = std::log10(rate * 0.5);
  SnapshotCount = copied;
  BandsEnabled = core.BandsEnabled;
  if (Band == nullptr) {
    Cuts.Take(core.HighPassOn, core.HighPassSections, core.HighPassCount, core.LowPassOn,
              core.LowPassSections, core.LowPassCount);
  } else {
    Cuts.Clear();
  }
}

double EqResponseGraph::ResponseDb(double x) const noexcept {
  EqResponsePoint point(std::pow(10.0, x));
  return ResponseDb(x, point);
}

double EqResponseGraph::ResponseDb(double x, EqResponsePoint& point) const noexcept {
  if (Band != nullptr && SnapshotCount == 0) return 0.0;
  if (x >= NyquistLog) return kFloorDb;
  if (SnapshotCount == 0 && !Cuts.Any()) return 0.0;
  std::complex<double> h = 1.0;
  if (Cuts.HighPassActive) point.MultiplySections(h, Cuts.HighPassSections, Cuts.HighPassCount);
  if (Cuts.LowPassActive) point.MultiplySections(h, Cuts.LowPassSections, Cuts.LowPassCount);
  if (BandsEnabled) {
    for (int32_t b = 0; b < SnapshotCount; ++b)
      point.MultiplyInstance(h, Snapshots[static_cast<size_t>(b)]->Response, Channel);
  }
  const double level = EqLevelDb(h);
  return level > kFloorDb ? level : kFloorDb;
}

const EqResponseGraph::Column* EqResponseGraph::ColumnsOver(const ZRect& clip) {
  const auto n = static_cast<size_t>(clip.x2 - clip.x1 + 1);
  const double first = FromPixelX(clip.x1);
  const double last = FromPixelX(clip.x2);
  if (columns_.size() != n || columnsRate_ != SampleRate || columns_.front().x != first ||
      columns_.back().x != last) {
    columns_.resize(n);
    columnsRate_ = SampleRate;
    for (size_t i = 0; i < n; ++i) {
      Column& c = columns_[i];
      c.x = FromPixelX(clip.x1 + static_cast<double>(i));
      c.frequency = std::pow(10.0, c.x);
      c.z1 = SampleRate > 0.0 ? EqResponsePoint::DelayAt(c.frequency, SampleRate) : 1.0;
    }
  }
  return columns_.data();
}

void EqResponseGraph::Paint(ZGraphEditor& editor, ZDrawer& drawer) {
  const ZDrawerClipGuard guard(drawer, editor.PlotRect, true);
  if (guard.IsEmpty()) return;
  TakeSnapshot();
  const EqDisplayRange range = DisplayRange();
  uint32_t color = 0;
  GetColor(color, editor, drawer);
  if ((CurveFlags & kAdjustColor) != 0) drawer.AdjustColor(color, color);
  if (BarCount < 1) {
    PaintCurve(drawer, drawer.GetClipRect(), range, color);
  } else {
    PaintBars(drawer, range, color);
  }
}

void EqResponseGraph::PaintCurve(ZDrawer& drawer, const ZRect& clip, const EqDisplayRange& range,
                                 uint32_t color) {
  const bool toZero = (CurveFlags & kFillToZero) != 0;
  const int32_t n = clip.x2 - clip.x1 + 1;
  UpperPoints.SetCount(n);
  LowerPoints.SetCount(toZero ? n : 0);
  const Column* columns = ColumnsOver(clip);
  for (int32_t i = 0; i < n; ++i) {
    const double px = clip.x1 + i;
    const Column& c = columns[i];
    EqResponsePoint point(c.frequency, columnsRate_, c.z1);
    const double r = ResponseDb(c.x, point);
    if (toZero) {
      UpperPoints.Data()[i] = {px, ToPixelY(range.Clamp(std::max(r, 0.0)))};
      LowerPoints.Data()[i] = {px, ToPixelY(std::max(std::min({r, range.hi, 0.0}), range.lo))};
    } else {
      UpperPoints.Data()[i] = {px, ToPixelY(range.Clamp(r))};
    }
  }
  const EqCurveLook look{LineAlpha, LineWidth, FillAlpha};
  ZRainbowColorSource rainbow(Opacity, RainbowAlpha, color);
  ZGraphColors solid(color, color);
  ZGraphColors& fill = Rainbow ? static_cast<ZGraphColors&>(rainbow) : solid;
  const int32_t base = static_cast<int32_t>(std::lround(ToPixelY(Baseline)));
  if (!toZero) {
    EqPaintCurve(drawer, UpperPoints, base, fill, color, look);
    return;
  }
  if (FillAlpha > 1e-10f) {
    fill.ScaleAlpha(FillAlpha);
    uint32_t between = 0;
    fill.GetSecondColor(between, 0.0f);
    drawer.PaintHorizontalIntervalGraph(
        UpperPoints,
        std::span<const ZDoublePoint>(LowerPoints.Data(), static_cast<size_t>(LowerPoints.Count())),
        between, ZBlendModes::AlphaBlend, ZPoint{0, 0});
  }
  EqPaintCurveLine(drawer, UpperPoints, color, look);
}

void EqResponseGraph::PaintBars(ZDrawer& drawer, const EqDisplayRange& range, uint32_t color) {
  const int32_t n = BarCount;
  const double span = kEqAxisMaxX - kEqAxisMinX;
  // Bar i covers the axis fractions (i - 1)/n .. i/n.
  const auto pixelOf = [&](double t) { return ToPixelX(kEqAxisMinX + t * span); };
  const int32_t bottom = static_cast<int32_t>(std::lround(ToPixelY(Baseline)));
  const ZRainbowColorSource rainbow(Opacity, RainbowAlpha, color);
  int32_t right = 0;
  for (int32_t i = 1; i <= n; ++i) {
    const int32_t left = i == 1 ? static_cast<int32_t>(pixelOf(0.0)) : right + 2;
    right = static_cast<int32_t>(pixelOf(static_cast<double>(i) / n));
    const double mid = kEqAxisMinX + (i - 0.5) / n * span;
    const auto top = static_cast<int32_t>(ToPixelY(range.Clamp(ResponseDb(mid))));
    uint32_t from = color;
    uint32_t to = BarAlpha(color, ((color >> 24) * 100 + 100) / 256);
    if (Rainbow) {
      rainbow.GetFirstColor(from, static_cast<float>(i - 1) / static_cast<float>(n));
      const auto a = static_cast<uint32_t>(
          std::clamp(static_cast<float>(from >> 24) * RainbowAlpha, 0.0f, 255.0f));
      from = BarAlpha(from, a);
      to = BarAlpha(from, ((a + 1) * 100 / 256) & 0x7F);
    }
    ZRect bar{left, top, right, bottom};
    drawer.FillRectangleGradient(bar, from, to, 0, ZBlendModes::AlphaBlend);
  }
}
