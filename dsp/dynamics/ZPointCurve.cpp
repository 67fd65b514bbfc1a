#include "dsp/dynamics/ZPointCurve.h"

#include <cmath>

#include "dsp/dynamics/ZRenderedCurve.h"

void ZPointCurve::SetLine(double first, double second) {
  points_.clear();
  BumpRevision();
  const uint8_t flags = ZCurvePoint::kDefaultFlags | ZCurvePoint::kXFixed;
  points_.push_back({minX_, first, flags, 0.0, 0.0});
  points_.push_back({maxX_, second, flags, 0.0, 0.0});
  BumpRevision();
}

void ZPointCurve::SortPoints() {
  const auto fixedBoth = [](const ZCurvePoint& p) {
    return (p.flags & (ZCurvePoint::kXFixed | ZCurvePoint::kYFixed)) ==
           (ZCurvePoint::kXFixed | ZCurvePoint::kYFixed);
  };
  const auto before = [&](const ZCurvePoint& a, const ZCurvePoint& b) {
    if (a.x < b.x - 1e-10) return true;
    if (a.x > b.x + 1e-10) return false;
    return fixedBoth(a) && !fixedBoth(b);
  };
  // Insertion: stable, in place and without a buffer, so a re-setup can sort on the audio
  // thread; curves hold a handful of points.
  for (size_t i = 1; i < points_.size(); ++i) {
    const ZCurvePoint point = points_[i];
    size_t j = i;
    for (; j > 0 && before(point, points_[j - 1]); --j) points_[j] = points_[j - 1];
    points_[j] = point;
  }
}

void ZPointCurve::RemoveDuplicatePoints() {
  size_t i = 1;
  while (i < points_.size()) {
    const ZCurvePoint& previous = points_[i - 1];
    if (std::fabs(points_[i].x - previous.x) < 1e-10 &&
        std::fabs(points_[i].y - previous.y) < 1e-10) {
      points_.erase(points_.begin() + static_cast<std::ptrdiff_t>(i));
    } else {
      ++i;
    }
  }
}

double ZPointCurve::ValueAt(double x) const noexcept { return ZRenderedCurve::ValueOf(*this, x); }

void ZPointCurve::BumpRevision() noexcept {
  revision_ = revision_ >= -1 ? static_cast<int32_t>(static_cast<uint32_t>(revision_) + 1u) : 0;
}
