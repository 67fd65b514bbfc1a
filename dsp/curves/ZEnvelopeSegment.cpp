#include "dsp/curves/ZEnvelopeSegment.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// trunc toward zero into a 32-bit integer as the kernels' conversion does: a value that does
// not fit (or no number) gives the indefinite integer -2^31.
double Trunc32(double v) {
  return v > -2147483649.0 && v < 2147483648.0 ? std::trunc(v) : -2147483648.0;
}

double Frac(double v) { return v - std::floor(v); }

}  // namespace

// --- ZConstantSegment ---

void ZConstantSegment::FillFloat(float* out, double, double, int32_t count) const {
  std::fill(out, out + count, static_cast<float>(v_));
}
void ZConstantSegment::FillDouble(double* out, double, double, int32_t count) const {
  std::fill(out, out + count, v_);
}
void ZConstantSegment::FillFloatAt(float* out, const float*, int32_t count) const {
  std::fill(out, out + count, static_cast<float>(v_));
}
void ZConstantSegment::FillDoubleAt(double* out, const double*, int32_t count) const {
  std::fill(out, out + count, v_);
}

// --- Polynomials ---

namespace {

std::array<double, 3> LinearRecord(double x0, double y0, double x1, double y1) {
  const double m = (y1 - y0) / (x1 - x0);
  return {x1, y0 - m * x0, m};
}

std::array<double, 3> QuadraticRecord(double x0, double y0, double x1, double y1, double c) {
  const double length = x1 - x0;
  const double d = y1 - y0;
  const double a = c * d / (length * length);
  const double s = (1.0 - c) * d / length;
  return {a, s - 2.0 * a * x0, y0 + a * x0 * x0 - s * x0};
}

// y0 + s0 u + F u² + A u³ with u = x - x0, expanded in powers of x.
std::array<double, 4> HermiteRecord(double x0, double y0, double s0, double x1, double y1,
                                    double s1) {
  const double length = x1 - x0;
  const double d = y1 - y0;
  const double f = (3.0 * d - (2.0 * s0 + s1) * length) / (length * length);
  const double a = (d - (length * length * f + length * s0)) / (length * length * length);
  return {a, f - 3.0 * a * x0, s0 - 2.0 * f * x0 + 3.0 * a * x0 * x0,
          y0 - s0 * x0 + f * x0 * x0 - a * x0 * x0 * x0};
}

}  // namespace

ZLinearSegment::ZLinearSegment(double x0, double y0, double x1, double y1)
    : ZKernelSegment(x1, LinearRecord(x0, y0, x1, y1)) {}

ZQuadraticSegment::ZQuadraticSegment(double x0, double y0, double x1, double y1, double c)
    : ZKernelSegment(x1, QuadraticRecord(x0, y0, x1, y1, c)) {}

std::array<double, 6> ZQuarticSegment::MakeRecord(double x0, double y0, double x1, double y1,
                                                  double c) {
  // A lower bound keeps near-zero lengths from blowing the coefficients up.
  const double length = std::max(x1 - x0, 1e-5);
  const double d = y1 - y0;
  const double l2 = length * length;
  const double q4 = c * d / (l2 * l2);
  if (c > 0.0) return {-x0, q4, 0.0, 0.0, (1.0 - c) * d / length, y0};
  return {-x0, q4, -4.0 * c * d / (l2 * length), 6.0 * c * d / l2, (1.0 - 3.0 * c) * d / length,
          y0};
}

double ZQuarticSegment::ValueOf(const double* r, double x) {
  const double u = x + r[0];
  return (((r[1] * u + r[2]) * u + r[3]) * u + r[4]) * u + r[5];
}

ZQuarticSegment::ZQuarticSegment(double x0, double y0, double x1, double y1, double c)
    : ZKernelSegment(x1, MakeRecord(x0, y0, x1, y1, c)) {}

double ZQuarticSegment::SlopeLeft(double x) const {
  const double u = x + R(0);
  return ((4.0 * R(1) * u + 3.0 * R(2)) * u + 2.0 * R(3)) * u + R(4);
}

ZCubicSegment::ZCubicSegment(double endX, double x0, double y0, double s0, double x1, double y1,
                             double s1)
    : ZKernelSegment(endX, HermiteRecord(x0, y0, s0, x1, y1, s1)) {}

// --- Power curves ---

std::array<double, 6> ZExponentSegment::MakeRecord(double x0, double y0, double x1, double y1,
                                                   double e) {
  return {-x0, 1.0 / (x1 - x0), y0, y1 - y0, e, 1.0 / e};
}

double ZExponentSegment::ValueOf(const double* r, double x) {
  const double inner = std::max(1.0 - std::pow((x + r[0]) * r[1], r[4]), 0.0);
  return (1.0 - std::pow(inner, r[5])) * r[3] + r[2];
}

ZExponentSegment::ZExponentSegment(double x0, double y0, double x1, double y1, double c)
    : ZKernelSegment(x1, MakeRecord(x0, y0, x1, y1, std::exp(3.0 * c))) {}

namespace {

template <class Half>
std::array<double, 13> TwoHalves(double x0, double y0, double x1, double y1, Half half) {
  const double xm = (x0 + x1) * 0.5;
  const double ym = (y0 + y1) * 0.5;
  const std::array<double, 6> first = half(x0, y0, xm, ym, true);
  const std::array<double, 6> second = half(xm, ym, x1, y1, false);
  std::array<double, 13> record{};
  std::copy(first.begin(), first.end(), record.begin());
  std::copy(second.begin(), second.end(), record.begin() + 6);
  record[12] = xm;
  return record;
}

// ln 2 / ln(1 / p): the exponent whose curve passes the half-way level at p of the half.
double HalfExponent(double p) {
  return std::numbers::ln2 / std::max(std::log(1.0 / std::max(p, 1e-10)), 1e-10);
}

}  // namespace

ZDoubleQuarticSegment::ZDoubleQuarticSegment(double x0, double y0, double x1, double y1,
                                             double c)
    : ZTwoPartSegment(x1, TwoHalves(x0, y0, x1, y1,
                                    [c](double a, double b, double u, double v, bool first) {
                                      return ZQuarticSegment::MakeRecord(a, b, u, v,
                                                                         first ? c : -c);
                                    })) {}

ZDoubleExponentSegment::ZDoubleExponentSegment(double x0, double y0, double x1, double y1,
                                               double c)
    : ZTwoPartSegment(x1, TwoHalves(x0, y0, x1, y1,
                                    [c](double a, double b, double u, double v, bool first) {
                                      const double e = HalfExponent(first ? 0.5 + c / 2.0
                                                                          : 0.5 - c / 2.0);
                                      return ZExponentSegment::MakeRecord(a, b, u, v, e);
                                    })) {}

// --- Bezier ---

ZBezierSegment::ZBezierSegment(double endX, double x0, double y0, double xc, double yc,
                               double x1, double y1)
    : ZEnvelopeSegment(endX) {
  const double ay = y0 - 2.0 * yc + y1;
  const double by = 2.0 * (yc - y0);
  const double cy = y0;
  const double ap = x0 - 2.0 * xc + x1;
  if (std::fabs(ap) >= 1e-10) {
    const double k = xc * xc - x0 * x1;
    record_ = {ay, by, cy, 0.0, 0.0, -(xc - x0) / ap, k, ap, 1.0 / ap};
    return;
  }
  // x is linear in t: y as a quadratic polynomial in x.
  mode_ = 1;
  const double r = 1.0 / (x1 - x0);
  record_ = {r * r * ay, r * by - 2.0 * r * r * ay * x0, cy + r * r * ay * x0 * x0 - r * by * x0,
             1.0};
}

double ZBezierSegment::Value(double x) const {
  const double* r = record_.data();
  const double t = mode_ != 0 ? x : std::sqrt(std::max(x * r[7] + r[6], 0.0)) * r[8] + r[5];
  return (r[0] * t + r[1]) * t + r[2];
}

void ZBezierSegment::FillFloat(float* out, double x0, double dx, int32_t count) const {
  if (mode_ != 0)
    VecQuadraticA(record_.data(), out, x0, dx, count);
  else
    VecQuadraticSqrt(record_.data(), out, x0, dx, count);
}
void ZBezierSegment::FillDouble(double* out, double x0, double dx, int32_t count) const {
  if (mode_ != 0)
    VecQuadraticAD(record_.data(), out, x0, dx, count);
  else
    VecQuadraticSqrtD(record_.data(), out, x0, dx, count);
}
void ZBezierSegment::FillFloatAt(float* out, const float* xs, int32_t count) const {
  if (mode_ != 0)
    VecQuadraticB(record_.data(), out, xs, count);
  else
    VecQuadraticSqrt2(record_.data(), out, xs, count);
}
void ZBezierSegment::FillDoubleAt(double* out, const double* xs, int32_t count) const {
  if (mode_ != 0)
    VecQuadraticBD(record_.data(), out, xs, count);
  else
    VecQuadraticSqrt2D(record_.data(), out, xs, count);
}

// --- Periodic types ---

ZStairsSegment::ZStairsSegment(double x0, double y0, double x1, double y1, double n)
    : ZStepSegment(x1, {x1, x0, y0, (x1 - x0) / n, n / (x1 - x0), (y1 - y0) / n}) {}

// Multiplied by the reciprocal width, as the kernels do, so that both agree at stair edges.
double ZStairsSegment::Value(double x) const { return Trunc32((x - R(1)) * R(4)) * R(5) + R(2); }

ZPulsesSegment::ZPulsesSegment(double x0, double x1, double a, double b, double n)
    : ZStepSegment(x1, {x1, x0, a, b, (x1 - x0) / (2.0 * n), 2.0 * n / (x1 - x0)}) {}

double ZPulsesSegment::Value(double x) const {
  const auto half = static_cast<int64_t>(Trunc32((x - R(1)) * R(5)));
  return (half & 1) != 0 ? R(3) : R(2);
}

ZSawSegment::ZSawSegment(double x0, double x1, double base, double amp, double n)
    : ZKernelSegment(x1, {x1, x0, base, amp, n / (x1 - x0)}) {}

double ZSawSegment::Value(double x) const { return Frac((x - R(1)) * R(4)) * R(3) + R(2); }

ZTrianglesSegment::ZTrianglesSegment(double x0, double x1, double base, double amp, double n)
    : ZKernelSegment(x1, {x1, x0, base, amp, 0.0, (n - 0.5) / (x1 - x0)}) {}

double ZTrianglesSegment::Value(double x) const {
  return (1.0 - std::fabs(2.0 * Frac((x - R(1)) * R(5)) - 1.0)) * R(3) + R(2);
}

ZSinesSegment::ZSinesSegment(double x0, double x1, double mid, double amp, double n)
    : ZKernelSegment(x1, {x1, x0, mid, amp, 0.0,
                          (2.0 * std::numbers::pi * n - std::numbers::pi) / (x1 - x0)}) {}

double ZSinesSegment::Value(double x) const {
  return std::sin((x - R(1)) * R(5) - std::numbers::pi / 2.0) * R(3) + R(2);
}
