#pragma once

#include <emmintrin.h>

#include <functional>
#include <map>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "dsp/kernels/ZVecKernelBuilds.h"
#include "tests/dsp/VecKernelHarness.h"

// Case builders for the common kernel shapes: each runs one body on random data and checks it
// against a scalar reference of the kernel's formula, and, where the kernel allows it, in place.
namespace vectest {

using Case = std::function<void(const ZVecKernelBuilds&, const Trial&)>;

template <typename Pointer>
using Kernel = Pointer ZVecKernelBuilds::*;

// A wider build's default slack: a few ulps, or an absolute difference where a fused
// multiply-add meets cancellation (data in -2..2).
inline constexpr Slack kWiderSlack = {4, 1e-6, 1e-9};
// The float power curves' slack, relative where their lanes' vector power rounds apart.
inline constexpr Slack kVectorPowerSlack = {8, 1e-5, 1e-9, 1e-4};

struct KernelCase {
  Case run;
  Values values = Values::Normal;
  Slack wider = kWiderSlack;
};

// The cases of the shape-table kernels (VecTableKernelCases.cpp), the fractional-position reads
// (VecReadKernelCases.cpp), the polynomial segments (VecSegmentKernelCases.cpp) and the other
// segment curves (VecCurveKernelCases.cpp).
void AddTableCases(std::map<std::string, KernelCase>& cases);
void AddReadCases(std::map<std::string, KernelCase>& cases);
void AddSegmentCases(std::map<std::string, KernelCase>& cases);
void AddCurveCases(std::map<std::string, KernelCase>& cases);
// The shape operators (VecShapeKernelCases.cpp) and the waveshaper routines that the selector
// returns (VecShaperKernelCases.cpp).
void AddShapeCases(std::map<std::string, KernelCase>& cases);
void AddShaperCases(std::map<std::string, KernelCase>& cases);
// The cases of the recursive filter kernels (VecFilterKernelCases.cpp).
void AddFilterCases(std::map<std::string, KernelCase>& cases);

// Scalar arguments drawn per trial.
template <typename... Args>
auto Fixed(Args... args) {
  return [=](const Trial&) { return std::tuple{args...}; };
}
template <size_t N>
auto RandomScalars(float lo = -2.0f, float hi = 2.0f) {
  return [=](const Trial& t) {
    return [&]<size_t... I>(std::index_sequence<I...>) {
      return std::tuple{(void(I), t.Scalar(lo, hi))...};
    }(std::make_index_sequence<N>{});
  };
}

// Kernels (out, in, n, args...) with out[i] = ref(in[i], out[i], args...); run separately and
// with out == in.
template <typename T, typename Pointer, typename Ref, typename ArgsOf>
Case Unary(Kernel<Pointer> kernel, Ref ref, ArgsOf argsOf, uint64_t ulps = 0) {
  return [=](const ZVecKernelBuilds& b, const Trial& t) {
    const auto args = argsOf(t);
    auto in = t.Random<T>(t.n);
    auto out = t.Random<T>(t.n);
    const std::vector<T> x = in.Copy();
    std::vector<T> expected = out.Copy();
    for (int i = 0; i < t.Count(); ++i) {
      expected[i] = std::apply([&](auto... a) { return T(ref(x[i], expected[i], a...)); }, args);
    }
    std::apply([&](auto... a) { (b.*kernel)(out.data(), in.data(), t.n, a...); }, args);
    Matches(out.data(), expected, ulps, "out");
    Matches(in.data(), x, 0, "in");
    for (int i = 0; i < t.Count(); ++i) {
      expected[i] = std::apply([&](auto... a) { return T(ref(x[i], x[i], a...)); }, args);
    }
    std::apply([&](auto... a) { (b.*kernel)(in.data(), in.data(), t.n, a...); }, args);
    Matches(in.data(), expected, ulps, "in place");
    in.GuardsIntact("in");
    out.GuardsIntact("out");
  };
}

// Kernels (out, x, y, n, args...) with out[i] = ref(x[i], y[i], out[i], args...); run separately
// and with out == x.
template <typename Pointer, typename Ref, typename ArgsOf>
Case Binary(Kernel<Pointer> kernel, Ref ref, ArgsOf argsOf, uint64_t ulps = 0) {
  return [=](const ZVecKernelBuilds& b, const Trial& t) {
    const auto args = argsOf(t);
    auto x = t.Random<float>(t.n);
    auto y = t.Random<float>(t.n);
    auto out = t.Random<float>(t.n);
    const std::vector<float> xs = x.Copy();
    const std::vector<float> ys = y.Copy();
    std::vector<float> expected = out.Copy();
    for (int i = 0; i < t.Count(); ++i) {
      expected[i] = std::apply([&](auto... a) { return ref(xs[i], ys[i], expected[i], a...); }, args);
    }
    std::apply([&](auto... a) { (b.*kernel)(out.data(), x.data(), y.data(), t.n, a...); }, args);
    Matches(out.data(), expected, ulps, "out");
    for (int i = 0; i < t.Count(); ++i) {
      expected[i] = std::apply([&](auto... a) { return ref(xs[i], ys[i], xs[i], a...); }, args);
    }
    std::apply([&](auto... a) { (b.*kernel)(x.data(), x.data(), y.data(), t.n, a...); }, args);
    Matches(x.data(), expected, ulps, "in place");
    Matches(y.data(), ys, 0, "y");
    x.GuardsIntact("x");
    y.GuardsIntact("y");
    out.GuardsIntact("out");
  };
}

// Kernels (out, n, args...) that update out in place: out[i] = ref(out[i], args...).
template <typename Pointer, typename Ref, typename ArgsOf>
Case Update(Kernel<Pointer> kernel, Ref ref, ArgsOf argsOf) {
  return [=](const ZVecKernelBuilds& b, const Trial& t) {
    const auto args = argsOf(t);
    auto out = t.Random<float>(t.n);
    std::vector<float> expected = out.Copy();
    for (int i = 0; i < t.Count(); ++i) {
      expected[i] = std::apply([&](auto... a) { return ref(expected[i], a...); }, args);
    }
    std::apply([&](auto... a) { (b.*kernel)(out.data(), t.n, a...); }, args);
    Matches(out.data(), expected, 0, "out");
    out.GuardsIntact("out");
  };
}

// Values of a ramp start + i·step at elements 0 .. n in the ramped kernels' lane scheme: lanes of
// perStep elements start at start + step·j and advance by step·perStep; the remaining elements
// start again from start + m·step and add step once each. The last value is the kernel's result.
template <typename T>
std::vector<T> LaneRamp(int32_t n, T start, T step, int32_t perStep) {
  if (n <= 0) {
    return {start};
  }
  std::vector<T> v(n + 1);
  const int32_t m = n - n % perStep;
  for (int32_t i = 0; i < m; ++i) {
    v[i] = i < perStep ? start + step * T(i) : v[i - perStep] + step * T(perStep);
  }
  T value = start + step * T(m);
  for (int32_t i = m; i <= n; ++i) {
    v[i] = value;
    value += step;
  }
  return v;
}

// A curve record drawn per trial: two sets of six coefficients and the split point between
// them, each in -2 ... 2.
inline std::vector<double> SegmentRecord(const Trial& t) {
  std::vector<double> c(13);
  for (double& v : c) {
    v = t.Scalar(-2, 2);
  }
  return c;
}

// The processor's minimum: the second operand where either is not a number.
inline float Mn(float a, float b) { return a < b ? a : b; }

// n / d as the kernels divide: exactly, or, in groups of four, through the reciprocal estimate
// refined by one Newton step.
inline float Quotient(float n, float d, bool grouped) {
  if (!grouped) {
    return n / d;
  }
  const float r = _mm_cvtss_f32(_mm_rcp_ss(_mm_set_ss(d)));
  return n * r + (n - d * (n * r)) * r;
}

}  // namespace vectest
