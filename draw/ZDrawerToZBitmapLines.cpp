// The software drawer's lines: integer lines and chains, float lines, and the float chains of
// LineToF and PolyLineF, whose segment walks are instantiated for every blend mode.

#include <array>
#include <cmath>
#include <span>
#include <typeinfo>
#include <utility>

#include "draw/ZBitmap.h"
#include "draw/ZDrawerToZBitmap.h"
#include "draw/raster/ZCoverageOp.h"
#include "draw/raster/ZLineWalk.h"
#include "draw/raster/ZLineWalkF.h"

namespace {

// Points this close to the last one in both coordinates are the same point of a float chain.
bool SamePointF(ZDoublePoint a, ZDoublePoint b) noexcept {
  constexpr double kSamePoint = 1e-10;
  return std::fabs(a.x - b.x) < kSamePoint && std::fabs(a.y - b.y) < kSamePoint;
}

// A float chain's pen point, point count and joint flag, in locals over a run of points and
// given back to the drawer afterwards.
struct ZFloatChain {
  ZDoublePoint pen;
  int32_t count;
  bool jointDrawn;
  bool penMoved = false;

  // The chain's rules for its next point: one that is not finite is refused; the first places
  // the pen; one at the pen, or in a mode that does not draw, only counts; any other is drawn
  // to by draw(pen, point, jointDrawn), which says whether it splatted the point. A draw that
  // throws leaves the chain as it was.
  template <class Draw>
  [[gnu::always_inline]] void To(ZDoublePoint point, bool draws, Draw&& draw) {
    if (!std::isfinite(point.x) || !std::isfinite(point.y)) return;
    if (count <= 0) {
      jointDrawn = false;
    } else if (!draws || SamePointF(point, pen)) {
      ++count;
      return;
    } else {
      jointDrawn = draw(pen, point, jointDrawn);
    }
    pen = point;
    penMoved = true;
    ++count;
  }

  void GiveBack(ZBitmap& bitmap, int32_t& pointCount, bool& joint) const noexcept {
    if (penMoved) bitmap.SetPenPointF(pen);
    pointCount = count;
    joint = jointDrawn;
  }
};

// A poly-line's point i moved by origin.
[[gnu::always_inline]] inline ZDoublePoint PolyLinePointF(std::span<const ZDoublePoint> points,
                                                          size_t i, ZPoint origin) noexcept {
  return {points[i].x + origin.x, points[i].y + origin.y};
}

// A poly-line's points moved by origin, each to visit(point) but those at the last one visited.
template <class Visit>
[[gnu::always_inline]] inline void ForEachPolyLinePointF(std::span<const ZDoublePoint> points,
                                                        ZPoint origin, Visit&& visit) {
  ZDoublePoint previous = PolyLinePointF(points, 0, origin);
  visit(previous);
  for (size_t i = 1; i < points.size(); ++i) {
    const ZDoublePoint point = PolyLinePointF(points, i, origin);
    if (SamePointF(point, previous)) continue;
    visit(point);
    previous = point;
  }
}

// Draws the chain's segments from a splatted pen through points i, i + 1, ... while each lies
// inside the clip, is not a sub-pixel step and leaves the pen, as ChainSegmentF draws them (each
// splats its end), and returns the index of the first point not drawn. The target has pixels.
// One call for a run of them, out of line: a call a segment would set up the walk and save its
// registers every time.
template <class Op>
[[gnu::noinline]] size_t InsideChainRunF(const ZRaster::ZSplatRunTargetF& run,
                                         std::span<const ZDoublePoint> points, size_t i,
                                         ZPoint origin, ZDoublePoint from, const Op& runOp) {
  using ZRaster::ZChainSpanF;
  // Copies of their own: a pixel store could otherwise reach the target's fields and the
  // colour's lanes, and every segment would read them again.
  const ZRaster::ZSplatRunTargetF target = run;
  const Op op = runOp;
  for (; i < points.size(); ++i) {
    const ZDoublePoint to = PolyLinePointF(points, i, origin);
    const double dx = to.x - from.x;
    const double dy = to.y - from.y;
    if (!ZRaster::InsideClipF(target.clip, from, to) || ZRaster::HasOneWalkPointF(dx, dy) ||
        SamePointF(to, from))
      break;
    // ChainSegmentF's choice of walk; the short ones in line, where most of their cost is the
    // call.
    if (ZRaster::IsLongWalkF(dx, dy)) {
      ZRaster::LongChainWalkF(target, from, to, true, op);
    } else {
      ZRaster::ChainWalkBodyF<ZChainSpanF::kShortInside>(target, from, to, true, op);
    }
    from = to;
  }
  return i;
}

// A float chain in one mode. Step draws one segment, all by value: the points stay in registers,
// and the mode costs a table load, not a dispatch that saves every register its largest loop
// needs. Run starts a chain and takes a poly-line's points through it as
// ForEachPolyLinePointF and To would, with the chain in locals; its segments are Step's.
template <ZBlendMode M>
struct ZChainInModeF {
  static bool Step(ZBitmap& bitmap, ZDoublePoint from, ZDoublePoint to, bool fromSplatted,
                   uint32_t color) {
    return ZRaster::ChainSegmentF(bitmap, from, to, fromSplatted, ZRaster::ZCoverageOp<M>{color});
  }

  static ZFloatChain Run(ZBitmap& bitmap, std::span<const ZDoublePoint> points, ZPoint origin,
                         uint32_t color) noexcept {
    return ZRaster::WithSplatOpF(ZRaster::ZCoverageOp<M>{color}, [&](const auto& op) {
      return RunWithSplats(bitmap, points, origin, op);
    });
  }

  template <class Op>
  static ZFloatChain RunWithSplats(ZBitmap& bitmap, std::span<const ZDoublePoint> points,
                                   ZPoint origin, const Op& op) noexcept {
    ZFloatChain chain{bitmap.PenPointF(), 0, false};
    const ZRaster::ZSplatRunTargetF target(bitmap);
    const auto draw = [&target, &op](ZDoublePoint from, ZDoublePoint to, bool fromSplatted)
                          __attribute__((always_inline)) {
                            return ZRaster::ChainSegmentF(target, from, to, fromSplatted, op);
                          };
    ZDoublePoint previous = PolyLinePointF(points, 0, origin);
    chain.To(previous, true, draw);
    for (size_t i = 1; i < points.size(); ++i) {
      if (chain.jointDrawn && previous == chain.pen) {
        // While the pen is the last point visited and splatted, a point away from it passes
        // To's tests if it is finite. The sub-pixel steps are splatted with no call, which
        // would make the loop keep its values in memory; other finite points are drawn to. After
        // a segment that leaves its end unsplatted, or at a point that is not finite, the points
        // go on to To. A sub-pixel step is never at the pen, and its end, inside the clip, is
        // where the next one starts: only the first step after other points tests its start.
        const ZRaster::ZSplatTarget inner(target);
        const bool hasPixels = target.pixels != nullptr;
        ZDoublePoint pen = chain.pen;
        int32_t count = chain.count;
        bool jointDrawn = true;
        bool penInside = false;
        for (; i < points.size(); ++i) {
          ZDoublePoint point = PolyLinePointF(points, i, origin);
          // The run's first test is made here too: a segment leaving the clip needs no call.
          if (hasPixels && !ZRaster::HasOneWalkPointF(point.x - pen.x, point.y - pen.y) &&
              ZRaster::InsideClipF(target.clip, pen, point)) {
            const size_t next = InsideChainRunF(target, points, i, origin, pen, op);
            if (next != i) {
              count += static_cast<int32_t>(next - i);
              pen = PolyLinePointF(points, next - 1, origin);
              penInside = false;
              i = next;
              if (i == points.size()) break;
              point = PolyLinePointF(points, i, origin);
            }
          }
          if (!ZRaster::SubPixelChainStepF(inner, pen, point, penInside, op)) {
            if (SamePointF(point, pen)) continue;
            if (!std::isfinite(point.x) || !std::isfinite(point.y)) break;
            jointDrawn = draw(pen, point, true);
            penInside = false;
          }
          pen = point;
          ++count;
          if (!jointDrawn) break;
        }
        chain.pen = pen;
        chain.count = count;
        chain.jointDrawn = jointDrawn;
        if (i == points.size()) break;
        previous = chain.pen;
        if (!chain.jointDrawn) continue;
      }
      const ZDoublePoint point = PolyLinePointF(points, i, origin);
      if (SamePointF(point, previous)) continue;
      chain.To(point, true, draw);
      previous = point;
    }
    return chain;
  }
};

template <ZBlendMode... I>
constexpr auto ChainStepsF(std::integer_sequence<ZBlendMode, I...>) {
  return std::array{&ZChainInModeF<I + 1>::Step...};
}

template <ZBlendMode... I>
constexpr auto ChainRunsF(std::integer_sequence<ZBlendMode, I...>) {
  return std::array{&ZChainInModeF<I + 1>::Run...};
}

// Indexed by mode - 1 for the modes that draw.
constexpr auto kChainStepsF =
    ChainStepsF(std::make_integer_sequence<ZBlendMode, ZBlendModes::Last>{});
constexpr auto kChainRunsF =
    ChainRunsF(std::make_integer_sequence<ZBlendMode, ZBlendModes::Last>{});

}  // namespace

void ZDrawerToZBitmap::LineTo(ZPoint point, const ZPen& pen) {
  if (target_ == nullptr) return;
  if (pointCount_ <= 0) {
    target_->SetPenPoint(point);
    jointDrawn_ = false;
    ++pointCount_;
    return;
  }
  const ZPoint start = target_->PenPoint();
  if (!ZBlendModes::Draws(pen.mode) || point == start) {
    ++pointCount_;
    return;
  }
  static constexpr char kName[] = "ZDrawerToZBitmap::LineTo";
  Contain(kName, [&] {
    ZRaster::WithCoverageOp(pen.mode, pen.color, [&](const auto& op) {
      EnterLoop(kName);
      ZRaster::LineWalk(*target_, start, point, op, jointDrawn_ ? &start : nullptr);
    });
    target_->SetPenPoint(point);
    jointDrawn_ = true;
    ++pointCount_;
  });
}

void ZDrawerToZBitmap::Line(ZPoint from, ZPoint to, const ZPen& pen) {
  if (target_ == nullptr) return;
  static constexpr char kName[] = "ZDrawerToZBitmap::Line";
  Contain(kName, [&] {
    ZRaster::WithCoverageOp(pen.mode, pen.color, [&](const auto& op) {
      EnterLoop(kName);
      ZRaster::LineWalk(*target_, from, to, op);
    });
  });
}

void ZDrawerToZBitmap::LineToF(ZDoublePoint point, const ZPen& pen) {
  if (target_ == nullptr) return;
  static constexpr char kName[] = "ZDrawerToZBitmap::LineToF";
  ZFloatChain chain{target_->PenPointF(), pointCount_, jointDrawn_};
  Contain(kName, [&] {
    chain.To(point, ZBlendModes::Draws(pen.mode),
             [&](ZDoublePoint from, ZDoublePoint to, bool fromSplatted) {
               EnterLoop(kName);
               return kChainStepsF[static_cast<size_t>(pen.mode - 1)](*target_, from, to,
                                                                      fromSplatted, pen.color);
             });
  });
  chain.GiveBack(*target_, pointCount_, jointDrawn_);
}

void ZDrawerToZBitmap::PolyLineF(std::span<const ZDoublePoint> points, const ZPen& pen,
                                 ZPoint origin) {
  if (points.size() < 2 || !ZBlendModes::Draws(pen.mode)) return;
  static constexpr char kName[] = "ZDrawerToZBitmap::PolyLine";
  Contain(kName, [&] {
    EnterLoop(kName);
    EndLineChain();
    if (typeid(*this) != *ownLineChains_) {
      ForEachPolyLinePointF(points, origin, [&](ZDoublePoint point) { LineToF(point, pen); });
      return;
    }
    // The drawer's chain operations are this class's: the chain runs in locals, with each
    // point's rules and segments as LineToF has them.
    if (target_ == nullptr) return;
    kChainRunsF[static_cast<size_t>(pen.mode - 1)](*target_, points, origin, pen.color)
        .GiveBack(*target_, pointCount_, jointDrawn_);
  });
}

void ZDrawerToZBitmap::Line(ZDoublePoint from, ZDoublePoint to, const ZPen& pen) {
  if (target_ == nullptr) return;
  static constexpr char kName[] = "ZDrawerToZBitmap::Line";
  Contain(kName, [&] {
    ZRaster::WithCoverageOp(pen.mode, pen.color, [&](const auto& op) {
      EnterLoop(kName);
      ZRaster::LineF(*target_, from, to, op);
    });
  });
}

void ZDrawerToZBitmap::EndLineChain() {
  pointCount_ = 0;
  jointDrawn_ = false;
}
