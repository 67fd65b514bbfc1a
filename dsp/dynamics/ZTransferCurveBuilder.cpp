#include "dsp/dynamics/ZTransferCurveBuilder.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "dsp/curves/ZEnvelope.h"

namespace {

constexpr double kFloorDb = -140.0;
constexpr double kUnlimitedRange = 96.0;
constexpr double kInfiniteRatio = 1.7e308;

using Breakpoints = std::vector<ZCurveBreakpoint>;

// dB of a level, with levels at or below the -140 dB floor (and no number) read as the floor, so
// that no logarithm of 0 enters the list.
double LevelDb(double level) { return level > 1e-7 ? 20.0 * std::log10(level) : kFloorDb; }

// The floor keeps its level (1e-7): written as 0 it would fall to the logarithmic domain's
// -600 dB and drag the expansion segment ending there with it.
double Amplitude(double db) { return std::pow(10.0, db / 20.0); }

// Steep segments (more than one output dB per input dB: expansions and a gate's width) are
// straight in decibels; in linear or square-root coordinates the straight line between their
// ends sags far from that, down to almost no gain change for an expansion that ends at the
// floor. Points along the decibel line keep every domain's chords within ~0.02 dB of it: the
// chord of x^k over a step of d dB errs by about k (k - 1) / 8 (d ln10 / 20)^2 in amplitude.
// A curve gets at most kMostSteepPoints of them; past that its steps widen alike.
constexpr double kSteepStepDb = 1.18;  // the step for k (k - 1) = 1
constexpr int32_t kMostSteepPoints = 256;

// The steps wanted from a to b (1: no further points).
int32_t SteepSteps(const ZCurveBreakpoint& a, const ZCurveBreakpoint& b) {
  const double span = b.X - a.X;
  if (!(span >= 1e-10)) return 1;
  const double k = (b.Y - a.Y) / span;
  if (!(k > 1.0 + 1e-9) || !std::isfinite(k)) return 1;
  const double step = kSteepStepDb / std::sqrt(k * (k - 1.0));
  return static_cast<int32_t>(std::clamp(std::ceil(span / step), 1.0, 4096.0));
}

// The steps a segment gets when the curve's segments want `wanted` further points in all.
int32_t GrantedSteps(int32_t steps, int32_t wanted) {
  if (wanted <= kMostSteepPoints) return steps;
  return 1 + static_cast<int32_t>(int64_t{steps - 1} * kMostSteepPoints / wanted);
}

void ShiftY(Breakpoints& list, size_t end, double delta) {
  for (size_t k = 0; k < end; ++k) list[k].Y += delta;
}

// One step of the walk at breakpoint i (i >= 1); returns the next index to visit.
size_t WalkStep(Breakpoints& list, size_t i) {
  const ZCurveBreakpoint p = list[i - 1];
  ZCurveBreakpoint& c = list[i];
  c.Y = p.Y + (c.X - p.X) / p.Slope;
  if (c.Ratio <= 0.0) {
    // A compression stage whose range ends before the next breakpoint: the curve returns to the
    // slope it had below the threshold once the range is spent.
    if (c.Slope > 0.0 && i + 1 < list.size() && c.X + c.Range < list[i + 1].X - 1e-10) {
      list.insert(list.begin() + static_cast<std::ptrdiff_t>(i) + 1,
                  {c.X + c.Range, -1.0, p.Slope, c.Knee, kUnlimitedRange, 0.0});
    }
    return i + 1;
  }
  const double lower = std::fabs(c.Range - kUnlimitedRange) < 1e-10 ? kFloorDb : c.X - c.Range;
  if (lower - 1e-10 > p.X || std::fabs(p.Slope - 1.0) >= 1e-10) {
    const double L = std::max(lower, (p.X + c.X) / 2.0);
    const double yL = c.Y + (L - c.X) * c.Ratio;
    if (yL > kFloorDb) {
      c.Slope = p.Slope;
      const ZCurveBreakpoint start{L, c.Ratio, c.Ratio, c.Knee, kUnlimitedRange, yL};
      const double s = yL - (p.Y + (c.X - p.X) / (2.0 * p.Slope));
      list.insert(list.begin() + static_cast<std::ptrdiff_t>(i), start);
      if (s < 0.0) ShiftY(list, i, s);
      return i + 2;
    }
    const ZCurveBreakpoint floor{
        c.X + (kFloorDb - c.Y) / c.Ratio, c.Ratio, c.Slope, c.Knee, kUnlimitedRange, kFloorDb};
    list.erase(list.begin() + 1, list.begin() + static_cast<std::ptrdiff_t>(i));
    list.insert(list.begin() + 1, floor);
    return 3;
  }
  const double yP = c.Y - (c.X - p.X) * c.Ratio;
  if (yP >= kFloorDb) {
    list[i - 1].Slope = c.Ratio;
    ShiftY(list, i, yP - p.Y);
    return i + 1;
  }
  const ZCurveBreakpoint floor{
      c.X + (kFloorDb - c.Y) / c.Ratio, c.Ratio, c.Ratio, c.Knee, c.Range, kFloorDb};
  list.insert(list.begin() + static_cast<std::ptrdiff_t>(i), floor);
  list.erase(list.begin() + 1, list.begin() + static_cast<std::ptrdiff_t>(i));
  return 3;
}

// Moves the last breakpoint below the floor along its segment to where it meets the floor. When
// the whole curve lies below the floor it becomes the floor.
void ApplyFloor(Breakpoints& list) {
  size_t k = 0;
  while (k < list.size() && list[k].Y + 1e-10 < kFloorDb) ++k;
  if (k == list.size()) {
    for (ZCurveBreakpoint& b : list) b.Y = kFloorDb;
    return;
  }
  if (k == 0) return;
  ZCurveBreakpoint& a = list[k - 1];
  const ZCurveBreakpoint& b = list[k];
  a.X += (b.X - a.X) * (kFloorDb - a.Y) / (b.Y - a.Y);
  for (size_t j = 0; j < k; ++j) list[j].Y = kFloorDb;
}

void ApplyGate(Breakpoints& list, const ZCurveGate& gate) {
  const double xg = LevelDb(gate.Level);
  const double yf = 20.0 * std::log10(std::max(gate.FloorLevel, 1e-40));
  size_t j = 1;
  while (j + 1 < list.size() && !(xg <= list[j].X + 1e-10)) ++j;
  const ZCurveBreakpoint& a = list[j - 1];
  const ZCurveBreakpoint& b = list[j];
  const double span = b.X - a.X;
  const double at = std::fabs(span) < 1e-10 ? b.Y : a.Y + (xg - a.X) * (b.Y - a.Y) / span;
  list.erase(list.begin() + 1, list.begin() + static_cast<std::ptrdiff_t>(j));
  list.insert(list.begin() + 1, {{xg - gate.Width, -1.0, 1.0, gate.Curvature, kUnlimitedRange, yf},
                                 {xg, -1.0, 1.0, gate.Curvature, kUnlimitedRange, at}});
  list[0].Y = std::min(list[0].Y, yf);
}

}  // namespace

int32_t ZTransferCurveWork::MostBreakpoints(int32_t count, double highestDb) noexcept {
  const double span = std::max(highestDb - kFloorDb, 0.0);
  return 2 + 2 * std::max(count, 0) + static_cast<int32_t>(span / kUnlimitedRange) + 2;
}

int32_t ZTransferCurveWork::MostPoints(int32_t count, double highestDb) noexcept {
  return MostBreakpoints(count, highestDb) + 2 + kMostSteepPoints;
}

double BuildTransferCurve(const ZCurveStage* stages, int32_t count, const ZCurveGate* gate,
                          ZEnvelope& curve, double topDb, bool extend) {
  ZTransferCurveWork work;
  return BuildTransferCurve(stages, count, gate, curve, topDb, extend, work);
}

double BuildTransferCurve(const ZCurveStage* stages, int32_t count, const ZCurveGate* gate,
                          ZEnvelope& curve, double topDb, bool extend, ZTransferCurveWork& work) {
  ZControlPoint origin;
  origin.flags &= static_cast<uint8_t>(~(ZControlPoint::kXFixed | ZControlPoint::kYFixed));
  curve.PushPoint(origin);

  Breakpoints& list = work.breakpoints_.Points();
  list.clear();
  list.push_back({kFloorDb, -1.0, 1.0, 0.0, kUnlimitedRange, kFloorDb});
  double smallest = 1.7e308;
  for (int32_t s = 0; s < count; ++s) {
    const ZCurveStage& stage = stages[s];
    const double ratio = std::fabs(stage.Ratio - 20.0) < 1e-10 ? kInfiniteRatio : stage.Ratio;
    const bool above = stage.AboveThreshold != 0;
    list.push_back({LevelDb(stage.Threshold), above ? -1.0 : ratio, above ? ratio : 1.0, stage.Knee,
                    stage.Range, 0.0});
    smallest = std::min(smallest, stage.Threshold);
  }
  list.push_back({topDb, -1.0, 1.0, 0.0, kUnlimitedRange, 0.0});
  work.breakpoints_.Sort();

  for (size_t i = 1; i < list.size();) i = WalkStep(list, i);
  ApplyFloor(list);
  if (gate != nullptr) ApplyGate(list, *gate);

  int32_t wanted = 0;
  for (size_t i = 1; i < list.size(); ++i) wanted += SteepSteps(list[i - 1], list[i]) - 1;
  curve.ReservePoints(curve.GetPointCount() + static_cast<int32_t>(list.size()) + 1 +
                     std::min(wanted, kMostSteepPoints));
  for (size_t i = 0; i < list.size(); ++i) {
    const ZCurveBreakpoint& b = list[i];
    if (i > 0) {
      const ZCurveBreakpoint& a = list[i - 1];
      const int32_t steps = GrantedSteps(SteepSteps(a, b), wanted);
      for (int32_t j = 1; j < steps; ++j) {
        const double t = static_cast<double>(j) / steps;
        curve.PushPoint(ZControlPoint(Amplitude(a.X + t * (b.X - a.X)),
                                      Amplitude(a.Y + t * (b.Y - a.Y)), 0.0));
      }
    }
    ZControlPoint point(Amplitude(b.X), Amplitude(b.Y), 0.0);
    point.smoothX1 = point.smoothX2 = b.Knee;
    curve.PushPoint(point);
  }
  const size_t n = list.size();
  if (extend && n >= 2 && std::fabs(list[n - 1].X - list[n - 2].X) >= 1e-10) {
    const ZCurveBreakpoint& a = list[n - 2];
    const ZCurveBreakpoint& b = list[n - 1];
    curve.PushPoint(ZControlPoint(
        1584.893192461113,
        std::pow(10.0, (b.Y + (64.0 - b.X) * (b.Y - a.Y) / (b.X - a.X)) / 20.0), 0.0));
  }
  curve.SortPoints();
  curve.RemoveDuplicatePoints();
  curve.GetPoint(0).flags |= ZControlPoint::kXFixed;
  curve.GetPoint(curve.GetPointCount() - 1).flags |= ZControlPoint::kXFixed;
  curve.BumpRevision();
  return smallest;
}
