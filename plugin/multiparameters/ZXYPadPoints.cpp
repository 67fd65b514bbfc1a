#include "plugin/multiparameters/ZXYPadPoints.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace {

// d^p from the squared distance s = d^2, with the common exponents exact (no pow).
double DistancePower(double s, double p) noexcept {
  if (p == 2.0) return s;
  if (p == 1.0) return std::sqrt(s);
  if (p == 3.0) return s * std::sqrt(s);
  if (p == 4.0) return s * s;
  if (p == 0.5) return std::sqrt(std::sqrt(s));
  return std::pow(s, 0.5 * p);
}

void ComputePositions(int32_t n, ZXYPadPoint* positions) noexcept {
  if (n == 4) {
    positions[0] = {0.0, 0.0};
    positions[1] = {1.0, 0.0};
    positions[2] = {0.0, 1.0};
    positions[3] = {1.0, 1.0};
    return;
  }
  constexpr double kTurn = 2.0 * std::numbers::pi;
  const double start = n == 3 ? -0.5 * std::numbers::pi : 0.0;
  const double step = n == 3 ? -kTurn / 3.0 : kTurn / n;
  for (int32_t i = 0; i < n; ++i) {
    const double a = start + i * step;
    positions[i] = {(std::cos(a) + 1.0) * 0.5, (std::sin(a) + 1.0) * 0.5};
  }
}

// The positions of the common counts, worked out once at start-up: the blending asks for them on
// every change, and sines and cosines are most of its cost.
constexpr int32_t kTabledPoints = 16;
struct PositionTable {
  PositionTable() noexcept {
    for (int32_t n = 1; n <= kTabledPoints; ++n) ComputePositions(n, &points[size_t(Offset(n))]);
  }
  static constexpr int32_t Offset(int32_t n) noexcept { return n * (n - 1) / 2; }
  std::array<ZXYPadPoint, size_t(kTabledPoints * (kTabledPoints + 1) / 2)> points;
};
const PositionTable kPositionTable;

}  // namespace

void ZXYPadPoints::GetPointPositions(int32_t n, ZXYPadPoint* positions) noexcept {
  if (n >= 1 && n <= kTabledPoints) {
    const ZXYPadPoint* first = &kPositionTable.points[size_t(PositionTable::Offset(n))];
    std::copy(first, first + n, positions);
    return;
  }
  ComputePositions(n, positions);
}

void ZXYPadPoints::ComputePointWeights(int32_t n, ZXYPadPoint position, double* weights,
                                       ZXYPadPoint* positions, double exponent) noexcept {
  n = std::clamp(n, 0, kMostPoints);
  const double x = position.x;
  const double y = position.y;
  if (n == 4) {
    // Four points sit at the corners, where the bilinear weights need no positions.
    if (positions != nullptr) GetPointPositions(n, positions);
    weights[0] = (1.0 - x) * (1.0 - y);
    weights[1] = x * (1.0 - y);
    weights[2] = (1.0 - x) * y;
    weights[3] = x * y;
    return;
  }
  std::array<ZXYPadPoint, kMostPoints> own;
  ZXYPadPoint* points = positions != nullptr ? positions : own.data();
  GetPointPositions(n, points);
  double sum = 0.0;
  for (int32_t i = 0; i < n; ++i) {
    const double dx = x - points[i].x;
    const double dy = y - points[i].y;
    weights[i] = 1.0 / std::max(DistancePower(dx * dx + dy * dy, exponent), 1e-10);
    sum += weights[i];
  }
  sum = std::max(sum, 1e-10);
  for (int32_t i = 0; i < n; ++i) weights[i] /= sum;
}
