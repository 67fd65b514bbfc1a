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

void ZRenderedCurve::Reserve(int32_t points) {
  segments_.reserve(static_cast<size_t>(2 * std::max(points, 0) + 1));
}

bool ZRenderedCurve::Corner(const ZPointCurve& points, int32_t f, const Segment& left,
                            const Segment& right, Segment& corner, double& start) {
  const int32_t n = points.Count();
  const ZCurvePoint& p = points[f];
  const double previous = f > 0 ? points[f - 1].x : -kFar;
  const double next = f < n - 1 ? points[f + 1].x : kFar;
  if ((f < n - 1 && std::fabs(next - p.x) <= 1e-8) ||
      (f > 0 && std::fabs(p.x - previous) <= 1e-8)) {
    return false;
  }
  if (std::fabs(p.smoothingX2) < 1e-5 && std::fabs(p.smoothingX1) < 1e-5) return false;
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
  const double yL = Evaluate(left, lx);
  const double yR = Evaluate(right, rx);
  if (std::fabs(yL - yR) < 1e-10 && std::fabs(yL - p.y) < 1e-10) return false;
  // Both neighbours are straight: their slopes are exact.
  const double sL = left.kind == kLine ? left.c[1] : 0.0;
  const double sR = right.kind == kLine ? right.c[1] : 0.0;
  const double d = std::fabs(sL - sR) >= 1e-10 ? (yL - yR + (rx - lx) * sR) / (sR - sL) : kFar;
  corner = d >= 1e-10 && d <= (rx - lx) - 1e-10 ? Bezier(rx, lx, yL, lx + d, yL + sL * d, rx, yR)
                                                : Hermite(rx, lx, yL, sL, rx, yR, sR);
  start = lx;
  return true;
}

template <class Emit>
void ZRenderedCurve::Render(const ZPointCurve& points, Emit&& emit) {
  const int32_t n = points.Count();
  if (n == 0) {
    const double middle = (points.MinY() + points.MaxY()) * 0.5;
    emit(Line(kFar, 0.0, middle, 1.0, middle));
    return;
  }
  if (n == 1) {
    emit(Line(kFar, 0.0, points[0].y, 1.0, points[0].y));
    return;
  }
  // Segment f ends at point f and segment f + 1 starts there; a rounded corner at point f
  // shortens segment f and follows it.
  const auto straight = [&points, n](int32_t f) {
    if (f == 0) return Line(points[0].x, 0.0, points[0].y, 1.0, points[0].y);
    if (f == n) return Line(kFar, 0.0, points[n - 1].y, 1.0, points[n - 1].y);
    const ZCurvePoint& p = points[f - 1];
    const ZCurvePoint& q = points[f];
    if (std::fabs(q.x - p.x) <= 1e-8) return Line(q.x, 0.0, p.y, 1.0, p.y);
    return Line(q.x, p.x, p.y, q.x, q.y);
  };
  Segment current = straight(0);
  for (int32_t f = 0; f < n; ++f) {
    const Segment next = straight(f + 1);
    Segment corner;
    double start = 0.0;
    const bool rounded = Corner(points, f, current, next, corner, start);
    if (rounded) current.end = start;
    if (!emit(current)) return;
    if (rounded && !emit(corner)) return;
    current = next;
  }
  emit(current);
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
  if (n >= 2) Reserve(n);
  Render(points, [this](const Segment& segment) {
    segments_.push_back(segment);
    return true;
  });
}

double ZRenderedCurve::ValueOf(const ZPointCurve& points, double x) noexcept {
  // The segment a fresh render's cursor would find: the first whose end lies above x.
  Segment found;
  Render(points, [&found, x](const Segment& segment) {
    found = segment;
    return x >= segment.end;
  });
  return Evaluate(found, x);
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
