#pragma once
// The pieces of a rendered envelope. Each segment knows its formula, its slopes and how to fill
// a block with its values through its own vector kernels: spaced fills at x0 + k dx, positional
// fills at positions read from an array. A segment covers x from the previous segment's end x
// (included) to its own (excluded). Segments are plain values, stored by value in the curve.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <variant>

#include "dsp/kernels/ZVecKernelTable.h"

class ZEnvelopeSegment {
 public:
  static constexpr double kInfinity = 1.7e308;

  virtual double Value(double x) const = 0;
  // out[k] = Value(x0 + k dx), in single or double precision.
  virtual void FillFloat(float* out, double x0, double dx, int32_t count) const = 0;
  virtual void FillDouble(double* out, double x0, double dx, int32_t count) const = 0;
  // out[k] = Value(xs[k]).
  virtual void FillFloatAt(float* out, const float* xs, int32_t count) const = 0;
  virtual void FillDoubleAt(double* out, const double* xs, int32_t count) const = 0;
  // Slopes from the left and to the right; numeric over 1e-10 unless the class knows better.
  virtual double SlopeLeft(double x) const { return NumericSlopeLeft(x, Value(x)); }
  virtual double SlopeRight(double x) const { return NumericSlopeRight(x, Value(x)); }
  // The numeric slopes at x where value = Value(x) is known.
  double NumericSlopeLeft(double x, double value) const {
    return (value - Value(x - 1e-10)) * 1e10;
  }
  double NumericSlopeRight(double x, double value) const {
    return (Value(x + 1e-10) - value) * 1e10;
  }

  double EndX;

 protected:
  explicit ZEnvelopeSegment(double endX) : EndX(endX) {}
  ZEnvelopeSegment(const ZEnvelopeSegment&) = default;
  ZEnvelopeSegment& operator=(const ZEnvelopeSegment&) = default;
  ~ZEnvelopeSegment() = default;
};

namespace detail {

// A segment whose four fills are four kernels of the table over one record of doubles.
template <size_t N, auto RampFloat, auto AtFloat, auto RampDouble, auto AtDouble>
class ZKernelSegment : public ZEnvelopeSegment {
 public:
  void FillFloat(float* out, double x0, double dx, int32_t count) const final {
    (VecKernelTable.*RampFloat)(record_.data(), out, x0, dx, count);
  }
  void FillDouble(double* out, double x0, double dx, int32_t count) const final {
    (VecKernelTable.*RampDouble)(record_.data(), out, x0, dx, count);
  }
  void FillFloatAt(float* out, const float* xs, int32_t count) const final {
    (VecKernelTable.*AtFloat)(record_.data(), out, xs, count);
  }
  void FillDoubleAt(double* out, const double* xs, int32_t count) const final {
    (VecKernelTable.*AtDouble)(record_.data(), out, xs, count);
  }
  const std::array<double, N>& Record() const { return record_; }

 protected:
  ZKernelSegment(double endX, const std::array<double, N>& record)
      : ZEnvelopeSegment(endX), record_(record) {}
  double R(size_t i) const { return record_[i]; }

 private:
  std::array<double, N> record_;
};

// A kernel segment made of flat steps: its slopes are 0 everywhere.
template <size_t N, auto RampFloat, auto AtFloat, auto RampDouble, auto AtDouble>
class ZStepSegment : public ZKernelSegment<N, RampFloat, AtFloat, RampDouble, AtDouble> {
 public:
  double SlopeLeft(double) const final { return 0.0; }
  double SlopeRight(double) const final { return 0.0; }

 protected:
  using ZKernelSegment<N, RampFloat, AtFloat, RampDouble, AtDouble>::ZKernelSegment;
};

// A segment of two halves split at x = record[12]; each half's record has six doubles.
template <auto RampFloat, auto RampDouble, auto AtFloat, auto AtDouble>
class ZTwoPartSegment : public ZEnvelopeSegment {
 public:
  void FillFloat(float* out, double x0, double dx, int32_t count) const final {
    const int32_t first = FirstPart(x0, dx, count);
    (VecKernelTable.*RampFloat)(record_.data(), out, x0, dx, first);
    (VecKernelTable.*RampFloat)(record_.data() + 6, out + first, x0 + first * dx, dx,
                                count - first);
  }
  void FillDouble(double* out, double x0, double dx, int32_t count) const final {
    const int32_t first = FirstPart(x0, dx, count);
    (VecKernelTable.*RampDouble)(record_.data(), out, x0, dx, first);
    (VecKernelTable.*RampDouble)(record_.data() + 6, out + first, x0 + first * dx, dx,
                                 count - first);
  }
  void FillFloatAt(float* out, const float* xs, int32_t count) const final {
    (VecKernelTable.*AtFloat)(record_.data(), out, xs, count);
  }
  void FillDoubleAt(double* out, const double* xs, int32_t count) const final {
    (VecKernelTable.*AtDouble)(record_.data(), out, xs, count);
  }
  double SplitX() const { return record_[12]; }

 protected:
  ZTwoPartSegment(double endX, const std::array<double, 13>& record)
      : ZEnvelopeSegment(endX), record_(record) {}
  const double* Half(double x) const { return x < SplitX() ? record_.data() : record_.data() + 6; }

 private:
  // The samples of the first half: those up to the split, all of them for dx 0.
  int32_t FirstPart(double x0, double dx, int32_t count) const {
    if (!(x0 < SplitX())) return 0;
    if (dx == 0.0) return count;
    const double below = std::trunc((SplitX() - x0) / dx) + 1.0;
    return static_cast<int32_t>(std::clamp(below, 0.0, static_cast<double>(count)));
  }

  std::array<double, 13> record_;
};

}  // namespace detail

// Flat pieces: the first and last segment, zero-width pieces, envelopes of fewer than 2 points.
class ZConstantSegment final : public ZEnvelopeSegment {
 public:
  ZConstantSegment(double endX, double value) : ZEnvelopeSegment(endX), v_(value) {}
  double Value(double) const override { return v_; }
  void FillFloat(float* out, double, double, int32_t count) const override;
  void FillDouble(double* out, double, double, int32_t count) const override;
  void FillFloatAt(float* out, const float*, int32_t count) const override;
  void FillDoubleAt(double* out, const double*, int32_t count) const override;
  double SlopeLeft(double) const override { return 0.0; }
  double SlopeRight(double) const override { return 0.0; }

 private:
  double v_;
};

// y = m x + b; record {end x, b, m}.
class ZLinearSegment final
    : public detail::ZKernelSegment<3, &ZVecKernelTable::VecRampFloat,
                                    &ZVecKernelTable::VecLinearArray,
                                    &ZVecKernelTable::VecRampDouble2,
                                    &ZVecKernelTable::VecLinearArrayD> {
 public:
  ZLinearSegment(double x0, double y0, double x1, double y1);
  double Value(double x) const override { return R(2) * x + R(1); }
  double SlopeLeft(double) const override { return R(2); }
  double SlopeRight(double) const override { return R(2); }
};

// "Mode 1": the parabola through both points whose slope runs from (1 - c) D / L to
// (1 + c) D / L; record {a, b, c2}, y = (a x + b) x + c2.
class ZQuadraticSegment final
    : public detail::ZKernelSegment<3, &ZVecKernelTable::VecQuadraticA,
                                    &ZVecKernelTable::VecQuadraticB,
                                    &ZVecKernelTable::VecQuadraticAD,
                                    &ZVecKernelTable::VecQuadraticBD> {
 public:
  ZQuadraticSegment(double x0, double y0, double x1, double y1, double c);
  double Value(double x) const override { return (R(0) * x + R(1)) * x + R(2); }
  double SlopeLeft(double x) const override { return 2.0 * R(0) * x + R(1); }
  double SlopeRight(double x) const override { return SlopeLeft(x); }
};

// "Mode 2": a quartic in u = x - x0; record {-x0, q4, q3, q2, q1, q0}.
class ZQuarticSegment final
    : public detail::ZKernelSegment<6, &ZVecKernelTable::VecQuarticRamp,
                                    &ZVecKernelTable::VecQuarticArray,
                                    &ZVecKernelTable::VecOddEvenPoly,
                                    &ZVecKernelTable::VecOddEvenPoly2> {
 public:
  ZQuarticSegment(double x0, double y0, double x1, double y1, double c);
  // The record of the quartic from (x0, y0) to (x1, y1) with curvature c.
  static std::array<double, 6> MakeRecord(double x0, double y0, double x1, double y1, double c);
  static double ValueOf(const double* r, double x);
  double Value(double x) const override { return ValueOf(Record().data(), x); }
  double SlopeLeft(double x) const override;
  double SlopeRight(double x) const override { return SlopeLeft(x); }
};

// "Mode 3": y0 + D (1 - max(1 - t^e, 0)^(1/e)), t = (x - x0) / L, e = exp(3c);
// record {-x0, 1/L, y0, D, e, 1/e}.
class ZExponentSegment final
    : public detail::ZKernelSegment<6, &ZVecKernelTable::VecPowerCurve,
                                    &ZVecKernelTable::VecPowerCurveMix,
                                    &ZVecKernelTable::VecPowerCurveMixD,
                                    &ZVecKernelTable::VecPowerCurveMixD2> {
 public:
  ZExponentSegment(double x0, double y0, double x1, double y1, double c);
  static std::array<double, 6> MakeRecord(double x0, double y0, double x1, double y1, double e);
  static double ValueOf(const double* r, double x);
  double Value(double x) const override { return ValueOf(Record().data(), x); }
};

// "Free 1" and corner smoothing: the quadratic Bezier from (x0, y0) over the control point
// (xc, yc) to (x1, y1). Record {ay, by, cy, mode, -, t0, k, ap, 1/ap}: in mode 0,
// t = sqrt(ap x + k) / ap + t0 and y = (ay t + by) t + cy; in mode 1 (x linear in t) the first
// three are y's coefficients as a polynomial in x.
class ZBezierSegment final : public ZEnvelopeSegment {
 public:
  ZBezierSegment(double endX, double x0, double y0, double xc, double yc, double x1, double y1);
  double Value(double x) const override;
  void FillFloat(float* out, double x0, double dx, int32_t count) const override;
  void FillDouble(double* out, double x0, double dx, int32_t count) const override;
  void FillFloatAt(float* out, const float* xs, int32_t count) const override;
  void FillDoubleAt(double* out, const double* xs, int32_t count) const override;
  bool IsLinearInT() const { return mode_ != 0; }

 private:
  std::array<double, 9> record_{};
  int32_t mode_ = 0;
};

// "Double 1": two quartics meeting at the midpoint, curvatures c and -c.
class ZDoubleQuarticSegment final
    : public detail::ZTwoPartSegment<&ZVecKernelTable::VecQuarticRamp,
                                     &ZVecKernelTable::VecOddEvenPoly,
                                     &ZVecKernelTable::VecQuarticTwoSided,
                                     &ZVecKernelTable::VecTwoSidedPoly> {
 public:
  ZDoubleQuarticSegment(double x0, double y0, double x1, double y1, double c);
  double Value(double x) const override { return ZQuarticSegment::ValueOf(Half(x), x); }
};

// "Double 2": two exponent curves meeting at the midpoint.
class ZDoubleExponentSegment final
    : public detail::ZTwoPartSegment<&ZVecKernelTable::VecPowerCurve,
                                     &ZVecKernelTable::VecPowerCurveMixD,
                                     &ZVecKernelTable::VecPowerCurveMixDouble,
                                     &ZVecKernelTable::VecPowerCurveMixD3> {
 public:
  ZDoubleExponentSegment(double x0, double y0, double x1, double y1, double c);
  double Value(double x) const override { return ZExponentSegment::ValueOf(Half(x), x); }
};

// "Smooth" segments and corner smoothing: the cubic Hermite from (x0, y0) with slope s0 to
// (x1, y1) with slope s1, stored in powers of x; record {a, b, c3, d}.
class ZCubicSegment final
    : public detail::ZKernelSegment<4, &ZVecKernelTable::VecCubicA, &ZVecKernelTable::VecCubicB,
                                    &ZVecKernelTable::VecCubicAD,
                                    &ZVecKernelTable::VecCubicBD> {
 public:
  ZCubicSegment(double endX, double x0, double y0, double s0, double x1, double y1, double s1);
  double Value(double x) const override { return ((R(0) * x + R(1)) * x + R(2)) * x + R(3); }
  double SlopeLeft(double x) const override { return (3.0 * R(0) * x + 2.0 * R(1)) * x + R(2); }
  double SlopeRight(double x) const override { return SlopeLeft(x); }
};

// "Stairs": y0 + trunc((x - x0) / w) h; record {end x, x0, y0, w, 1/w, h}.
class ZStairsSegment final
    : public detail::ZStepSegment<6, &ZVecKernelTable::VecQuantizeInPlace,
                                  &ZVecKernelTable::VecQuantize,
                                  &ZVecKernelTable::VecQuantizeInPlaceD,
                                  &ZVecKernelTable::VecQuantizeD> {
 public:
  ZStairsSegment(double x0, double y0, double x1, double y1, double n);
  double Value(double x) const override;
};

// "Pulses": a where trunc((x - x0) / p) is even, else b; record {end x, x0, a, b, p, 1/p}.
class ZPulsesSegment final
    : public detail::ZStepSegment<6, &ZVecKernelTable::VecSquareFromPhase,
                                  &ZVecKernelTable::VecSquareFromPhaseArray,
                                  &ZVecKernelTable::VecSquareFromPhaseD,
                                  &ZVecKernelTable::VecSquareFromPhaseArrayD> {
 public:
  ZPulsesSegment(double x0, double x1, double a, double b, double n);
  double Value(double x) const override;
};

// "Saw": base + frac((x - x0) f) amp; record {end x, x0, base, amp, f}.
class ZSawSegment final
    : public detail::ZKernelSegment<5, &ZVecKernelTable::VecSaw, &ZVecKernelTable::VecSaw2,
                                    &ZVecKernelTable::VecSawD, &ZVecKernelTable::VecSawD2> {
 public:
  ZSawSegment(double x0, double x1, double base, double amp, double n);
  double Value(double x) const override;
};

// "Triangles": base + (1 - |2 frac((x - x0) f) - 1|) amp; record {end x, x0, base, amp, -, f}.
class ZTrianglesSegment final
    : public detail::ZKernelSegment<6, &ZVecKernelTable::VecTriangle,
                                    &ZVecKernelTable::VecTriangle2,
                                    &ZVecKernelTable::VecTriangleD,
                                    &ZVecKernelTable::VecTriangleD2> {
 public:
  ZTrianglesSegment(double x0, double x1, double base, double amp, double n);
  double Value(double x) const override;
};

// "Sines": mid + amp sin((x - x0) w - pi/2); record {end x, x0, mid, amp, -, w}.
class ZSinesSegment final
    : public detail::ZKernelSegment<6, &ZVecKernelTable::VecSine, &ZVecKernelTable::VecSine2,
                                    &ZVecKernelTable::VecSineD, &ZVecKernelTable::VecSineD2> {
 public:
  ZSinesSegment(double x0, double x1, double mid, double amp, double n);
  double Value(double x) const override;
};

// One slot of the curve's segment array: room for any segment class.
using ZEnvelopeSegmentSlot =
    std::variant<ZConstantSegment, ZLinearSegment, ZQuadraticSegment, ZQuarticSegment,
                 ZExponentSegment, ZBezierSegment, ZDoubleQuarticSegment, ZDoubleExponentSegment,
                 ZCubicSegment, ZStairsSegment, ZPulsesSegment, ZSawSegment, ZTrianglesSegment,
                 ZSinesSegment>;

inline ZEnvelopeSegment& AsSegment(ZEnvelopeSegmentSlot& slot) {
  return std::visit([](auto& segment) -> ZEnvelopeSegment& { return segment; }, slot);
}
inline const ZEnvelopeSegment& AsSegment(const ZEnvelopeSegmentSlot& slot) {
  return std::visit([](const auto& segment) -> const ZEnvelopeSegment& { return segment; }, slot);
}
