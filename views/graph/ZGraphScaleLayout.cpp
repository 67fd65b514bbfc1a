// ZGraphScale::LayoutLabels: the first and last labels always stand; inner labels are tried
// level by level, major first, each where it keeps the gap to both placed neighbours; the
// ones that do not fit, and the next finer level, become grid lines.

#include <algorithm>
#include <cmath>

#include "views/graph/ZGraphScale.h"

namespace {

constexpr double kPixelTolerance = 1e-10;

struct Placed {
  double pixel;
  int32_t start;
  int32_t end;
};

// The first entry whose pixel is not below the given one.
template <class List, class PixelOf>
size_t FirstNotBelow(const List& list, double pixel, const PixelOf& pixelOf) {
  return static_cast<size_t>(
      std::partition_point(list.begin(), list.end(),
                           [&](const auto& item) {
                             return pixelOf(item) < pixel - kPixelTolerance;
                           }) -
      list.begin());
}

}  // namespace

bool ZGraphScale::LayoutLabels(ZDrawer& drawer, const ZRect& axis, int32_t orientation,
                               ZScaleLabelList& list, const ZScaleLabelOptions& options,
                               double viewStart, double viewEnd, int32_t fontIndex) {
  ZLockGuard guard(Lock, true, true);
  if (Ticks.empty()) return false;

  const bool zoomed =
      !(std::fabs(viewStart) < 1e-10 && std::fabs(viewEnd - 1.0) < 1e-10);
  const double span = viewEnd - viewStart;
  const auto view = [&](double position) {
    return zoomed ? (position - viewStart) / span : position;
  };
  int8_t deepest = 0;
  if (zoomed) deepest = span > 0.5 ? 0 : span > 0.25 ? 1 : span > 0.1 ? 2 : 3;

  const bool horizontal = orientation == 1;
  for (const std::unique_ptr<ZGraphScaleTick>& tick : Ticks) {
    if (tick->level > deepest) continue;
    if (!options.showLabels) {
      tick->extent = 0;
      continue;
    }
    if (fontIndex != -1 && tick->label.Get().FontIndex != fontIndex)
      tick->label.Modify().FontIndex = fontIndex;
    int32_t width = 0, height = 0;
    ZCaption::MeasureSize(tick->label, drawer, width, height);
    tick->extent = horizontal ? width : height;
  }

  const int32_t lo = horizontal ? axis.x1 : 0;
  const int32_t hi = horizontal ? axis.x2 : axis.y2 - axis.y1;
  const auto locate = [&](ZGraphScaleTick& tick) {
    tick.viewPosition = view(tick.position);
    tick.pixel = tick.viewPosition * (hi - lo) + lo;
    return static_cast<int32_t>(tick.pixel);
  };

  std::vector<Placed> placed;
  std::vector<double> gridPositions;
  int32_t visible = 0;
  const auto place = [&](ZGraphScaleTick& tick, int32_t start, int32_t end) {
    const Placed entry{tick.pixel, start, end};
    placed.insert(placed.begin() + static_cast<std::ptrdiff_t>(FirstNotBelow(
                                       placed, entry.pixel, [](const Placed& p) { return p.pixel; })),
                  entry);
    auto label = std::make_unique<ZScaleLabel>();
    label->label = tick.label;
    label->pixel = tick.pixel;
    label->position = tick.position;
    label->viewPosition = tick.viewPosition;
    label->extent = tick.extent;
    label->rect = ZRect{start, 0, end, 0};
    const size_t at = FirstNotBelow(list.labels, entry.pixel,
                                    [](const std::unique_ptr<ZScaleLabel>& l) { return l->pixel; });
    list.labels.insert(list.labels.begin() + static_cast<std::ptrdiff_t>(at), std::move(label));
  };
  const auto count = [&](int32_t start, int32_t end) {
    if (end >= lo && start <= hi) ++visible;
  };
  const auto gridAt = [&](const ZGraphScaleTick& tick) {
    if (!zoomed || (tick.viewPosition >= 0.0 && tick.viewPosition < 1.0))
      gridPositions.push_back(tick.position);
  };

  ZGraphScaleTick& first = *Ticks.front();
  const int32_t firstPixel = locate(first);
  place(first, firstPixel, firstPixel + first.extent - 1);
  count(firstPixel, firstPixel + first.extent - 1);
  if (Ticks.size() >= 2) {
    ZGraphScaleTick& last = *Ticks.back();
    const int32_t lastPixel = locate(last);
    place(last, lastPixel - last.extent + 1, lastPixel);
    count(lastPixel - last.extent + 1, lastPixel);
  }

  const auto inner = [&](auto&& visit) {
    for (size_t i = 1; i + 1 < Ticks.size(); ++i) visit(*Ticks[i]);
  };
  for (int8_t level = 0; level <= deepest; ++level) {
    inner([&](ZGraphScaleTick& tick) {
      if (tick.level != level) return;
      const int32_t pixel = locate(tick);
      const int32_t start = pixel - tick.extent / 2;
      const int32_t end = start + tick.extent - 1;
      if (end < lo || start > hi) return;
      ++visible;
      size_t next = FirstNotBelow(placed, tick.pixel, [](const Placed& p) { return p.pixel; });
      next = std::clamp<size_t>(next, 1, placed.size() - 1);
      const Placed& before = placed[next - 1];
      const Placed& after = placed[next];
      if (start >= before.end + options.gap && end <= after.start - options.gap)
        place(tick, start, end);
      else
        gridAt(tick);
    });
  }
  inner([&](ZGraphScaleTick& tick) {
    if (tick.level != deepest + 1) return;
    locate(tick);
    gridAt(tick);
  });

  for (const std::unique_ptr<ZScaleLabel>& label : list.labels) {
    const int32_t start = label->rect.x1;
    const int32_t end = label->rect.x2;
    if (horizontal) {
      label->rect = ZRect{start, axis.y1, end, axis.y2};
    } else {
      label->rect = ZRect{axis.x1, axis.y2 - end, axis.x2, axis.y2 - start};
      label->pixel = axis.y2 - label->pixel;
    }
  }
  list.gridLines.clear();
  list.gridLines.reserve(gridPositions.size());
  for (const double position : gridPositions) {
    const double pixel = horizontal ? view(position) * (hi - lo) + lo
                                    : axis.y2 - view(position) * (axis.y2 - axis.y1);
    list.gridLines.push_back({pixel, position});
  }
  return span >= 0.2 || visible >= 4;
}
