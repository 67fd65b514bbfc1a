#include <emmintrin.h>

#include <algorithm>
#include <cmath>

#include "tests/dsp/VecKernelCases.h"
#include "tests/dsp/VecShapeTable.h"

// References of the shape-table readers and oscillators: the grouped and the one-at-a-time
// index rules, the 32-bit phase and its two returned forms.
namespace vectest {

namespace {

using B = ZVecKernelBuilds;

uint32_t PhaseOf(double s) {
  const double f = s - Trunc32(s);
  return static_cast<uint32_t>(_mm_cvttsd_si64(_mm_set_sd(f * 4294967295.0)));
}

// TablePositions: ordinary ones beyond both ends of the period, and special values.
Guarded<float> TablePositions(const Trial& t) {
  Guarded<float> x(t.n, t.offset);
  for (int i = 0; i < t.Count(); ++i) {
    x.data()[i] = t.values == Values::Special && i % 7 == 3
                      ? SpecialValue<float>(t.rng)
                      : std::uniform_real_distribution<float>(-1.5f, 2.5f)(t.rng);
  }
  return x;
}

template <typename Out, typename Pointer>
Case LookupCase(Kernel<Pointer> kernel, bool cubic) {
  return [=](const B& b, const Trial& t) {
    const ShapeTable table(t.rng);
    const auto x = TablePositions(t);
    auto out = Guarded<Out>(t.n, t.offset);
    std::vector<Out> expected(t.Count());
    const int32_t grouped = t.n - t.n % 4;
    for (int i = 0; i < t.Count(); ++i) {
      expected[i] = cubic ? ReadCubic(table.points, x.data()[i], i < grouped)
                          : ReadLinear(table.points, x.data()[i], i < grouped);
    }
    const float* points = table.points;
    (b.*kernel)(&points, out.data(), x.data(), t.n);
    Matches(out.data(), expected, 0, "out");
    out.GuardsIntact("out");
  };
}

// Start phases and increments, negative and beyond one period included.
std::pair<double, double> PhaseArgs(const Trial& t) {
  return {t.Scalar(-3, 3), t.Scalar(-0.02f, 0.02f) + (t.n % 3 == 0 ? 2.0 : 0.0)};
}

void PhaseRamp(const B& b, const Trial& t) {
  const auto [start, increment] = PhaseArgs(t);
  auto out = t.Random<float>(t.n);
  std::vector<float> expected(t.Count());
  uint32_t p = PhaseOf(start);
  for (int i = 0; i < t.Count(); ++i) {
    expected[i] = static_cast<float>(p * 2.3283064370807974e-10);
    p += PhaseOf(increment);
  }
  const double single = static_cast<float>(p) * 2.3283064e-10f;
  Matches(b.VecPhaseRamp32(out.data(), start, increment, t.n), single, 0, "result");
  Matches(out.data(), expected, 0, "out");
  out.GuardsIntact("out");
}

template <bool kCubic>
void Oscillator(const B& b, const Trial& t) {
  const ShapeTable table(t.rng);
  const auto [start, increment] = PhaseArgs(t);
  auto out = t.Random<float>(t.n);
  std::vector<float> expected(t.Count());
  const int32_t grouped = t.n - t.n % 4;
  const float* tb = table.points;
  uint32_t p = PhaseOf(start);
  for (int i = 0; i < t.Count(); ++i) {
    const int32_t k = static_cast<int32_t>(p >> 19);
    const float f = static_cast<float>(p & 0x7FFFF) / 524288.0f;
    if (!kCubic) {
      expected[i] = Lerp(tb[k], tb[k + 1], f);
    } else if (i < grouped) {
      expected[i] = Cubic(tb[(k - 1) & 8191], tb[k], tb[(k + 1) & 8191], tb[(k + 2) & 8191], f);
    } else {
      expected[i] = Cubic(tb[k - 1], tb[k], tb[k + 1], tb[k + 2], f);
    }
    p += PhaseOf(increment);
  }
  const double result = kCubic ? b.VecTableOscCubic(&tb, out.data(), start, increment, t.n)
                               : b.VecTableOscLinear(&tb, out.data(), start, increment, t.n);
  Matches(result, p * 2.3283064370807974e-10, 0, "result");
  Matches(out.data(), expected, 0, "out");
  out.GuardsIntact("out");
}

// Blocks of 256 positions, the phase continuing from its single-precision form.
void OscToDouble(const B& b, const Trial& t) {
  const ShapeTable table(t.rng);
  const auto [start, increment] = PhaseArgs(t);
  auto out = t.Random<double>(t.n);
  std::vector<double> expected(t.Count());
  const int32_t grouped = t.n - t.n % 4;
  double s = start;
  for (int32_t done = 0; done < t.n; done += 256) {
    uint32_t p = PhaseOf(s);
    for (int32_t i = done; i < std::min(t.n, done + 256); ++i) {
      expected[i] = ReadLinear(table.points, static_cast<float>(p * 2.3283064370807974e-10),
                               i < grouped);
      p += PhaseOf(increment);
    }
    s = static_cast<float>(p) * 2.3283064e-10f;
  }
  const float* tb = table.points;
  Matches(b.VecTableOscToDouble(&tb, out.data(), start, increment, t.n), s, 0, "result");
  Matches(out.data(), expected, 0, "out");
  out.GuardsIntact("out");
}

// Steps of both signs: a falling ramp wraps into the table.
template <typename Out>
void OneShotCase(const B& b, const Trial& t) {
  for (double step : {0.0, 0.003, -0.004, 0.05}) {
    const ShapeTable table(t.rng);
    const double start = t.Scalar(-0.5f, 1.0f);
    const double end = t.Scalar(0.0f, 1.5f);
    auto out = Guarded<Out>(t.n, t.offset);
    std::vector<Out> expected(t.Count());
    double at = std::min(start, end);
    const bool still = std::fabs(step) < 1e-10 || at + 1e-10 >= end;
    const int32_t grouped = t.n - t.n % 4;
    for (int i = 0; i < t.Count(); ++i) {
      expected[i] = ReadLinear(table.points, static_cast<float>(at), i < grouped);
      if (!still) {
        at = at + step < end ? at + step : end;
      }
    }
    const float* tb = table.points;
    double result;
    if constexpr (sizeof(Out) == 4) {
      result = b.VecTableOneShot(&tb, out.data(), start, step, t.n, end);
    } else {
      result = b.VecTableOneShotToDouble(&tb, out.data(), start, step, t.n, end);
    }
    Matches(result, at, 0, "result");
    Matches(out.data(), expected, 0, "out");
    out.GuardsIntact("out");
  }
}

// A wider build fuses the interpolation; the outputs in double are float readings widened
// (positions far beyond the period extrapolate to large values).
constexpr Slack kTableSlack = {8, 4e-6, 4e-6, 1e-6};

}  // namespace

void AddTableCases(std::map<std::string, KernelCase>& all) {
  std::map<std::string, KernelCase> cases;
  cases.insert({
      {"VecTableLookup", {LookupCase<float>(&B::VecTableLookup, false), Values::Special}},
      {"VecTableLookupToDouble",
       {LookupCase<double>(&B::VecTableLookupToDouble, false), Values::Special}},
      {"VecTableLookupCubic", {LookupCase<float>(&B::VecTableLookupCubic, true), Values::Special}},
      {"VecPhaseRamp32", {PhaseRamp}},
      {"VecTableOscLinear", {Oscillator<false>}},
      {"VecTableOneShot", {OneShotCase<float>}},
      {"VecTableOneShotToDouble", {OneShotCase<double>}},
      {"VecTableOscCubic", {Oscillator<true>}},
      {"VecTableOscToDouble", {OscToDouble}},
  });
  for (auto& [name, c] : cases) {
    c.wider = kTableSlack;
    all.insert({name, c});
  }
}

}  // namespace vectest
