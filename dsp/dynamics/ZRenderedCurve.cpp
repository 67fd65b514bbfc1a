#include "dsp/dynamics/ZRenderedCurve.h"

#include <algorithm>
#include <cmath>

#include "dsp/dynamics/ZPointCurve.h"

namespace {

constexpr double kFar = 1.7e308;

}  // namespace

void ZRenderedCurve::Clear() {
  segments_.clear();
  builtFrom_ = nullptr;
  builtRevision_ = -1;
  builtCount_ = -1;
  cursor_ = 0;
}

ZRenderedCurve::Segment ZRenderedCurve::Line(double end, double x0, double y0, double x1,
                                             double y1) {
  Segment s;
  s.end = end;
  if (std::fabs(y1 - y0) < 1e-10) {
    s.c[0] = y0;
    return s;
  }
  s.kind = kLine;
  s.c[1] = (y1 - y0) / (x1 - x0);
  s.c[0] = y0 - s.c[1] * x0;
  return s;
}

ZRenderedCurve::Segment ZRenderedCurve::Hermite(double end, double x0, double y0, double s0,
                                                double x1, double y1, double s1) {
  // y = y0 + s0 u + F u^2 + A u^3 with u = x - x0, expanded in powers of x.
  const double L = x1 - x0;
  const double d = y1 - y0;
  const double F = (3.0 * d - (2.0 * s0 + s1) * L) / (L * L);
  const double A = (d - (L * L * F + L * s0)) / (L * L * L);
  Segment s;
  s.end = end;
  s.kind = kCubic;
  s.c[3] = A;
  s.c[2] = F - 3.0 * A * x0;
  s.c[1] = s0 - 2.0 * F * x0 + 3.0 * A * x0 * x0;
  s.c[0] = y0 - s0 * x0 + F * x0 * x0 - A * x0 * x0 * x0;
  return s;
}

ZRenderedCurve::Segment ZRenderedCurve::Bezier(double end, double x0, double y0, double xc,
                                               double yc, double x1, double y1) {
  Segment s;
  s.end = end;
  s.kind = kBezier;
  s.c[0] = x0;
  s.c[1] = xc;
  s.c[2] = x0 - 2.0 * xc + x1;
  s.c[3] = xc * xc - x0 * x1;
  s.c[4] = y0 - 2.0 * yc + y1;
  s.c[5] = 2.0 * (yc - y0);
  s.c[6] = y0;
  if (std::fabs(s.c[2]) < 1e-10) {
    // x is linear in t: y becomes a quadratic in x, kept as a cubic without its top term.
    const double r = 1.0 / (x1 - x0);
    const double a = r * r * s.c[4];
    const double b = r * s.c[5] - 2.0 * a * x0;
    const double c = s.c[6] + a * x0 * x0 - r * s.c[5] * x0;
    s = Segment{};
    s.end = end;
    s.kind = kCubic;
    s.c[0] = c;
    s.c[1] = b;
    s.c[2] = a;
  }
  return s;
}

double ZRenderedCurve::Evaluate(const Segment& s, double x) noexcept {
  switch (s.kind) {
    case kConstant:
      return s.c[0];
    case kLine:
      return s.c[0] + s.c[1] * x;
    case kCubic:
      return ((s.c[3] * x + s.c[2]) * x + s.c[1]) * x + s.c[0];
    case kBezier: {
      const double t = (std::sqrt(std::max(s.c[2] * x + s.c[3], 0.0)) - (s.c[1] - s.c[0])) / s.c[2];
      return (s.c[4] * t + s.c[5]) * t + s.c[6];
    }
  }
  return 0.0;
}

void ZRenderedCurve::Build(const ZPointCurve& points, bool force) {
  const int32_t n = points.Count();
  if (!force && builtFrom_ == &points && builtRevision_ == points.Revision() && builtCount_ == n &&
      points.Revision() != 0) {
    return;
  }
  builtFrom_ = &points;
  builtRevision_ = points.Revision();
  builtCount_ = n;
  cursor_ = 0;
  segments_.clear();
  if (n == 0) {
    segments_.push_back(Line(kFar, 0.0, (points.MinY() + points.MaxY()) * 0.5, 1.0,
                             (points.MinY() + points.MaxY()) * 0.5));
    return;
  }
  if (n == 1) {
    segments_.push_back(Line(kFar, 0.0, points[0].y, 1.0, points[0].y));
    return;
  }
  segments_.reserve(static_cast<size_t>(2 * n + 1));
  segments_.push_back(Line(points[0].x, 0.0, points[0].y, 1.0, points[0].y));
  for (int32_t i = 1; i < n; ++i) {
    const ZCurvePoint& p = points[i - 1];
    const ZCurvePoint& q = points[i];
    if (std::fabs(q.x - p.x) <= 1e-8) {
      segments_.push_back(Line(q.x, 0.0, p.y, 1.0, p.y));
    } else {
      segments_.push_back(Line(q.x, p.x, p.y, q.x, q.y));
    }
  }
  segments_.push_back(Line(kFar, 0.0, points[n - 1].y, 1.0, points[n - 1].y));
  SmoothCorners(points);
}

void ZRenderedCurve::SmoothCorners(const ZPointCurve& points) {
  const int32_t n = points.Count();
  // From the last point down, so that the segments of the points still to visit keep their
  // indices: segment f ends at point f and segment f + 1 starts there.
  for (int32_t f = n - 1; f >= 0; --f) {
    const ZCurvePoint& p = points[f];
    const double previous = f > 0 ? points[f - 1].x : -kFar;
    const double next = f < n - 1 ? points[f + 1].x : kFar;
    if ((f < n - 1 && std::fabs(next - p.x) <= 1e-8) ||
        (f > 0 && std::fabs(p.x - previous) <= 1e-8)) {
      continue;
    }
    if (std::fabs(p.smoothingX2) < 1e-5 && std::fabs(p.smoothingX1) < 1e-5) continue;
    double a, b;
    if ((p.flags & ZCurvePoint::kProportional) != 0) {
      const double h =
          std::min(f > 0 ? (p.x - previous) * 0.5 : kFar, f < n - 1 ? (next - p.x) * 0.5 : kFar);
      a = p.x - h;
      b = p.x + h;
    } else {
      a = f > 0 ? (p.x + previous) * 0.5 : 0.0;
      b = f < n - 1 ? (p.x + next) * 0.5 : 0.0;
      if (f == 0) a = 2.0 * p.x - b;
      if (f == n - 1) b = 2.0 * p.x - a;
    }
    const double x2 = (p.flags & ZCurvePoint::kLockSides) != 0 ? p.smoothingX1 : p.smoothingX2;
    const double lx = p.x + (a - p.x) * p.smoothingX1;
    const double rx = p.x + (b - p.x) * x2;
    const Segment& left = segments_[static_cast<size_t>(f)];
    const Segment& right = segments_[static_cast<size_t>(f) + 1];
    const double yL = Evaluate(left, lx);
    const double yR = Evaluate(right, rx);
    if (std::fabs(yL - yR) < 1e-10 && std::fabs(yL - p.y) < 1e-10) continue;
    // Both neighbours are straight: their slopes are exact.
    const double sL = left.kind == kLine ? left.c[1] : 0.0;
    const double sR = right.kind == kLine ? right.c[1] : 0.0;
    const double d = std::fabs(sL - sR) >= 1e-10 ? (yL - yR + (rx - lx) * sR) / (sR - sL) : kFar;
    const Segment corner = d >= 1e-10 && d <= (rx - lx) - 1e-10
                               ? Bezier(rx, lx, yL, lx + d, yL + sL * d, rx, yR)
                               : Hermite(rx, lx, yL, sL, rx, yR, sR);
    segments_[static_cast<size_t>(f)].end = lx;
    segments_.insert(segments_.begin() + f + 1, corner);
  }
}

int32_t ZRenderedCurve::Find(double x) noexcept {
  int32_t i = cursor_;
  const int32_t last = static_cast<int32_t>(segments_.size()) - 1;
  while (i > 0 && x < segments_[static_cast<size_t>(i) - 1].end) --i;
  while (i < last && x >= segments_[static_cast<size_t>(i)].end) ++i;
  cursor_ = i;
  return i;
}

double ZRenderedCurve::Value(double x) noexcept {
  if (segments_.empty()) return 0.0;
  return Evaluate(segments_[static_cast<size_t>(Find(x))], x);
}

void ZRenderedCurve::MapBlock(float* out, const float* in, int32_t count) noexcept {
  if (segments_.empty()) return;
  for (int32_t i = 0; i < count; ++i) {
    const double x = in[i];
    out[i] = static_cast<float>(Evaluate(segments_[static_cast<size_t>(Find(x))], x));
  }
}
