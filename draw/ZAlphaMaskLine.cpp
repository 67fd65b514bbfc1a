// The mask line: integer byte arithmetic per pixel, written straight into the coverage.
#include <cmath>

#include "draw/ZAlphaMask.h"

void ZAlphaMask::LineF(ZDoublePoint& from, ZDoublePoint& to, uint8_t intensity) {
  uint8_t* coverage = Coverage();
  if (coverage == nullptr) return;
  const ZRect& clip = Clip();
  const ZDoubleRect bounds{double(clip.x1), double(clip.y1), double(clip.x2), double(clip.y2)};
  if (!bounds.ClipSegment(from, to)) return;
  DropDerived();
  const double dx = to.x - from.x, dy = to.y - from.y;
  const double length = std::sqrt(dx * dx + dy * dy);
  ZDoublePoint step = length > 0.0 ? ZDoublePoint{dx / length, dy / length} : ZDoublePoint{1.0, dy};
  const uint32_t v = uint32_t{intensity} + 1;
  const int32_t stride = Width();

  const auto add = [&](int32_t x, int32_t y, int32_t weight) {
    if (weight < 256 || !clip.Contains(x, y)) return;
    uint8_t& pixel = coverage[int64_t{y} * stride + x];
    const uint32_t sum = pixel + ((v * uint32_t(weight >> 8)) >> 8);
    pixel = static_cast<uint8_t>(sum > 255 ? 255 : sum);
  };
  const auto splat = [&](double x, double y) {
    const double fX = std::floor(x), fY = std::floor(y);
    const auto X = static_cast<int32_t>(fX), Y = static_cast<int32_t>(fY);
    const auto fx = static_cast<int32_t>(std::floor((x - fX) * 255));
    const auto fy = static_cast<int32_t>(std::floor((y - fY) * 255));
    add(X + 1, Y + 1, (fx + 1) * fy);
    add(X + 1, Y, (fx + 1) * (255 - fy));
    add(X, Y + 1, (256 - fx) * fy);
    add(X, Y, (256 - fx) * (255 - fy));
  };

  // Walk along the axis the line runs on, from its lower end, one unit along the line a step.
  constexpr double kPast = 1.2e-38;
  const bool alongX = std::fabs(step.x) >= 0.001;
  ZDoublePoint p = from, end = to;
  if (alongX ? end.x < p.x : end.y < p.y) std::swap(p, end);
  if (alongX ? step.x < 0.0 : step.y < 0.0) step = {-step.x, -step.y};
  while (alongX ? p.x <= end.x + kPast : p.y <= end.y + kPast) {
    splat(p.x, p.y);
    p.x += step.x;
    p.y += step.y;
  }
}
