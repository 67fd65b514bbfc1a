#include "views/eq/EqShapeGraph.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/ZException.h"
#include "core/ZLockable.h"
#include "dsp/eq/ZEqualizerGraph.h"
#include "views/eq/EqCurvePaint.h"
#include "views/eq/ZComplex.h"

namespace {

constexpr double kDbPerNeper = 8.685889638065037;

// H(z) = (b0 + b1 z^-1 + b2 z^-2) / (1 - fb1 z^-1 - fb2 z^-2); throws where the denominator
// vanishes.
ZComplex SectionResponse(const ZFilter& s, const ZComplex& z1, const ZComplex& z2) {
  ZComplex h = ZComplex{s.b0, 0.0} + z1 * s.b1 + z2 * s.b2;
  return h.Divide(ZComplex{1.0, 0.0} + z1 * -s.fb1 + z2 * -s.fb2);
}

double CascadeMagnitude(const ZFilter* sections, int32_t count, const ZComplex& z1,
                        const ZComplex& z2) {
  ZComplex h{1.0, 0.0};
  for (int32_t i = 0; i < count; ++i) h = h * SectionResponse(sections[i], z1, z2);
  return h.Magnitude();
}

}  // namespace

void EqShapeGraph::Paint(ZGraphEditor&, ZDrawer&) { TakeMirror(); }

void EqShapeGraph::TakeMirror() noexcept {
  if (Owner != nullptr) EqCopyGuarded([this] { CopyFromOwner(); });
}

void EqShapeGraph::CopyFromOwner() {
  ZEqualizerGraph& owner = *Owner;
  ZTryLockGuard guard(owner.GetLock(), true);
  if (!guard.Held()) return;
  // A rate below 1 has nothing designed for it: the previous mirror, rate included, stays.
  const double rate = owner.SampleRate;
  if (rate < 1.0) return;
  const auto n = static_cast<int32_t>(owner.Bands.size());
  Mirror.Resize(n, false);
  int32_t copied = 0;
  const bool boundLive = BoundBand != nullptr && BoundBand->Enabled && !BoundBand->Mute;
  for (int32_t i = 0; i < n; ++i) {
    const ZEqualizerGraphBand& section = owner.Bands[static_cast<size_t>(i)];
    if (section.Source == nullptr) continue;
    const ZEqShape* band = owner.Shapes.RecordOf(section.Source);
    if (BoundBand != nullptr ? !boundLive || band != BoundBand
                             : band != nullptr && band->Mute)
      continue;
    ZEqSection& copy = Mirror[copied++];
    copy.Filter = section.Filter;
    copy.ChannelEnabled[0] = section.ChannelEnabled[0];
    copy.ChannelEnabled[1] = section.ChannelEnabled[1];
    copy.Band = band;
  }
  SampleRate = rate;
  NyquistPosition = std::log10(rate * 0.5);
  ActiveCount = copied;
  CombineEnabled = owner.Parallel;
  if (CombineEnabled) CombineMode = owner.ParallelMode;
  if (BoundBand == nullptr) {
    Cuts.Take(owner.Cuts);
  } else {
    Cuts.Clear();
  }
}

double EqShapeGraph::ResponseAt(double x) const noexcept {
  if (BoundBand != nullptr && ActiveCount == 0) return 0.0;
  if (x >= NyquistPosition) return kFloorDb;
  double a = 1.0;
  if (ActiveCount > 0 || Cuts.Any()) {
    // A section that cannot be evaluated here (its denominator vanishes) passes nothing.
    try {
      const double w = 2.0 * std::numbers::pi * std::pow(10.0, x) / SampleRate;
      const ZComplex e{std::cos(w), std::sin(w)};
      ZComplex z1{1.0, 0.0};
      z1.Divide(e);
      ZComplex z2{1.0, 0.0};
      z2.Divide(e * e);
      const int32_t parity = Channel & 1;
      if (ActiveCount > 0) {
        const bool parallel = CombineEnabled && CombineMode != 0;
        ZComplex sum{0.0, 0.0};
        for (int32_t i = 0; i < ActiveCount; ++i) {
          const ZEqSection& s = Mirror[i];
          if (parallel) {
            sum = sum + (s.ChannelEnabled[parity] ? SectionResponse(s.Filter, z1, z2)
                                                  : ZComplex{1.0, 0.0});
          } else if (s.ChannelEnabled[parity]) {
            a *= SectionResponse(s.Filter, z1, z2).Magnitude();
          }
        }
        if (parallel) a = CombineMode == 2 ? sum.Magnitude() : sum.Magnitude() / ActiveCount;
      }
      if (Cuts.HighPassActive)
        a *= CascadeMagnitude(Cuts.HighPassSections, Cuts.HighPassCount, z1, z2);
      if (Cuts.LowPassActive)
        a *= CascadeMagnitude(Cuts.LowPassSections, Cuts.LowPassCount, z1, z2);
    } catch (const ZException&) {
      return kFloorDb;
    }
  }
  return std::log(std::max(a, 1e-10)) * kDbPerNeper;
}
