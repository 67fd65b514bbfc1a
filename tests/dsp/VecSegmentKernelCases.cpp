#include <cmath>

#include "tests/dsp/VecKernelCases.h"

// References of the polynomial segment kernels: the formulas of each record, at ramp positions in
// the lane scheme (eight per step for float output, four for double, twice that in the AVX-512
// build) or at array positions.
namespace vectest {

namespace {

using B = ZVecKernelBuilds;

double Quadratic(const double* c, double x) { return (x * c[0] + c[1]) * x + c[2]; }
double Mapped(const double* c, double x) {
  const double v = x * c[7] + c[6];
  const double a = std::sqrt(v > 0.0 ? v : 0.0) * c[8] + c[5];
  return (a * c[0] + c[1]) * a + c[2];
}
double CubicSegment(const double* c, double x) { return ((x * c[0] + c[1]) * x + c[2]) * x + c[3]; }
double Quartic(const double* c, double x) {
  const double t = x + c[0];
  const double t2 = t * t;
  return (t * c[4] + c[5]) + t2 * ((t * c[2] + c[3]) + t2 * c[1]);
}
double TwoSidedQuartic(const double* c, double x) { return Quartic(x < c[12] ? c : c + 6, x); }
float QuadraticSingle(const double* c, float x) {
  return (x * static_cast<float>(c[0]) + static_cast<float>(c[1])) * x + static_cast<float>(c[2]);
}

using SegmentFormula = double (*)(const double*, double);

template <typename Out>
using RampKernel = void (*)(const double*, Out*, double, double, int32_t);
template <typename Out>
using ArrayKernel = void (*)(const double*, Out*, const Out*, int32_t);

// value(c, x) gives the element at position x, in the output's precision.
template <typename Out, typename Value>
Case Ramp(RampKernel<Out> ZVecKernelBuilds::*kernel, Value value, bool linear = false) {
  return [=](const B& b, const Trial& t) {
    const std::vector<double> c = SegmentRecord(t);
    const double start = t.Scalar(-2, 2);
    const double step = t.Scalar(-0.01f, 0.01f) / 3.0;
    const int perStep = (sizeof(Out) == 4 ? 8 : 4) * (&b == &kVecBuildsAvx512 ? 2 : 1);
    const std::vector<double> x = linear ? LaneRamp(t.n, start * c[2] + c[1], step * c[2], perStep)
                                         : LaneRamp(t.n, start, step, perStep);
    auto out = Guarded<Out>(t.n, t.offset);
    std::vector<Out> expected(t.Count());
    for (int i = 0; i < t.Count(); ++i) {
      expected[i] = static_cast<Out>(value(c.data(), x[i]));
    }
    (b.*kernel)(c.data(), out.data(), start, step, t.n);
    Matches(out.data(), expected, 0, "out");
    out.GuardsIntact("out");
  };
}

template <typename Out, typename Value>
Case Array(ArrayKernel<Out> ZVecKernelBuilds::*kernel, Value value) {
  return [=](const B& b, const Trial& t) {
    const std::vector<double> c = SegmentRecord(t);
    auto in = t.Random<Out>(t.n);
    auto out = Guarded<Out>(t.n, t.offset);
    std::vector<Out> expected(t.Count());
    for (int i = 0; i < t.Count(); ++i) {
      expected[i] = static_cast<Out>(value(c.data(), in.data()[i]));
    }
    (b.*kernel)(c.data(), out.data(), in.data(), t.n);
    Matches(out.data(), expected, 0, "out");
    (b.*kernel)(c.data(), in.data(), in.data(), t.n);
    Matches(in.data(), expected, 0, "in place");
    out.GuardsIntact("out");
  };
}

const auto kIdentity = [](const double*, double x) { return x; };
const auto kLinearF = [](const double* c, float x) {
  return x * static_cast<float>(c[2]) + static_cast<float>(c[1]);
};
const auto kLinearD = [](const double* c, double x) { return x * c[2] + c[1]; };
const auto kQuadraticRamp = [](const double* c, double x) {
  return QuadraticSingle(c, static_cast<float>(x));
};

// The wider build ramps the shifted argument x + shift itself, which rounds apart from the ramp
// of x; the quartic carries that to its value, which reaches about 1e5 at the long ramps' ends.
constexpr Slack kShiftedRampSlack = {4, 1e-6, 1e-9, 1e-12};

}  // namespace

void AddSegmentCases(std::map<std::string, KernelCase>& cases) {
  cases.insert({
      {"VecRampFloat", {Ramp<float>(&B::VecRampFloat, kIdentity, true)}},
      {"VecLinearArray", {Array<float>(&B::VecLinearArray, kLinearF)}},
      {"VecQuadraticA", {Ramp<float>(&B::VecQuadraticA, kQuadraticRamp)}},
      {"VecQuadraticB", {Array<float>(&B::VecQuadraticB, QuadraticSingle)}},
      {"VecQuadraticSqrt", {Ramp<float>(&B::VecQuadraticSqrt, Mapped)}},
      {"VecQuadraticSqrt2", {Array<float>(&B::VecQuadraticSqrt2, Mapped)}},
      {"VecCubicA", {Ramp<float>(&B::VecCubicA, CubicSegment)}},
      {"VecCubicB", {Array<float>(&B::VecCubicB, CubicSegment)}},
      {"VecQuarticRamp", {Ramp<float>(&B::VecQuarticRamp, Quartic), Values::Normal, kShiftedRampSlack}},
      {"VecQuarticArray", {Array<float>(&B::VecQuarticArray, Quartic)}},
      {"VecQuarticTwoSided", {Array<float>(&B::VecQuarticTwoSided, TwoSidedQuartic)}},
      {"VecRampDouble2", {Ramp<double>(&B::VecRampDouble2, kIdentity, true)}},
      {"VecLinearArrayD", {Array<double>(&B::VecLinearArrayD, kLinearD)}},
      {"VecQuadraticAD", {Ramp<double>(&B::VecQuadraticAD, Quadratic)}},
      {"VecQuadraticBD", {Array<double>(&B::VecQuadraticBD, Quadratic)}},
      {"VecQuadraticSqrtD", {Ramp<double>(&B::VecQuadraticSqrtD, Mapped)}},
      {"VecQuadraticSqrt2D", {Array<double>(&B::VecQuadraticSqrt2D, Mapped)}},
      {"VecCubicAD", {Ramp<double>(&B::VecCubicAD, CubicSegment)}},
      {"VecCubicBD", {Array<double>(&B::VecCubicBD, CubicSegment)}},
      {"VecOddEvenPoly", {Ramp<double>(&B::VecOddEvenPoly, Quartic), Values::Normal, kShiftedRampSlack}},
      {"VecOddEvenPoly2", {Array<double>(&B::VecOddEvenPoly2, Quartic)}},
      {"VecTwoSidedPoly", {Array<double>(&B::VecTwoSidedPoly, TwoSidedQuartic)}},
  });
}

}  // namespace vectest
