#include "widgets/editors/ZMeterSegment.h"

#include <algorithm>

#include "draw/ZDrawer.h"
#include "gui/ZStyle.h"
#include "widgets/editors/ZMeterBar.h"

ZMeterSegment::~ZMeterSegment() = default;

void ZMeterSegment::BindStart(const std::atomic<double>* source) noexcept {
  startSource_ = source != nullptr ? source : &ownValue_;
}

void ZMeterSegment::BindEnd(const std::atomic<double>* source) noexcept {
  endSource_ = source != nullptr ? source : &ownValue_;
}

void ZMeterSegment::Latch() noexcept {
  start_ = startSource_->load(std::memory_order_relaxed);
  end_ = endSource_->load(std::memory_order_relaxed);
}

uint32_t ZMeterSegment::PartColor(ZMeterBar& bar, ZDrawer& drawer, const Part& part) const {
  uint32_t color = 0;
  ZStyle* style = part.mode == 1 ? bar.GetPaintStyle() : nullptr;
  if (style != nullptr) {
    color = style->GetBarMeterColor(bar);
  } else {
    drawer.GetColor(color, part.mode == 1 ? 1 : part.mode);
  }
  const uint32_t valueAlpha = part.value >> 24;
  if (valueAlpha == 0) return color;
  const uint32_t alpha = ((color >> 24) * (valueAlpha + 1)) >> 8;
  return (alpha << 24) | (part.value & 0x00FFFFFFu);
}

void ZMeterSegment::Paint(ZMeterBar& bar, ZDrawer& drawer) {
  const double t = thresholds[0];
  bar.PaintRange(drawer, start_, std::min(t, end_), PartColor(bar, drawer, parts[0]));
  if (end_ > t) bar.PaintRange(drawer, std::max(start_, t), end_, PartColor(bar, drawer, parts[1]));
}

void ZMeterSegment3::Paint(ZMeterBar& bar, ZDrawer& drawer) {
  const double start = LatchedStart();
  const double end = LatchedEnd();
  const double t1 = thresholds[0];
  const double t2 = thresholds[1];
  bar.PaintRange(drawer, start, std::min(end, t1), PartColor(bar, drawer, parts[0]));
  if (end > t1) {
    bar.PaintRange(drawer, std::max(start, t1), std::min(end, t2),
                   PartColor(bar, drawer, parts[1]));
  }
  if (end > t2) bar.PaintRange(drawer, std::max(start, t2), end, PartColor(bar, drawer, parts[2]));
}
