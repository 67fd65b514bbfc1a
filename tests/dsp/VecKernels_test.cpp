#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "core/ZByteScrambler.h"
#include "dsp/kernels/ZVecKernelBuilds.h"
#include "io/ZProcessorLevel.h"
#include "platform/FloatingPointMode.h"
#include "tests/dsp/VecKernelCases.h"

// Every body of every level against a scalar reference of its kernel's formula, on the lengths
// around each group boundary, at every offset from alignment, with guard words around every
// buffer. Exact where the formula is exact; the estimate kernels state their tolerance.
namespace {

using namespace vectest;
using B = ZVecKernelBuilds;

float Bits(uint32_t b) { return std::bit_cast<float>(b); }
bool SameBits(const float* actual, const std::vector<float>& expected) {
  return std::equal(expected.begin(), expected.end(), actual, [](float a, float b) {
    return std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b);
  });
}
float ToggleBits(float x) { return Bits(std::bit_cast<uint32_t>(x) ^ 0x80000000u); }
template <typename T>
T ClampOf(T x, T lo, T hi) {
  const T m = x < hi ? x : hi;
  return m > lo ? m : lo;
}

// std::max_element's value, bit for bit: a NaN counts only when it comes first, and where the
// largest is a zero, the first zero's sign. Each trial runs three patterns: the data as drawn,
// non-positive values with zeros of both signs, and the drawn data behind a NaN.
void Largest(const B& b, const Trial& t) {
  auto in = Guarded<float>(t.n, t.offset, t.rng, Values::Special);
  float* x = in.data();
  const auto check = [&](const char* pattern) {
    const float expected = t.Count() > 0 ? *std::max_element(x, x + t.Count()) : 0.0f;
    EXPECT_EQ(std::bit_cast<uint32_t>(b.VecLargest(x, t.n)), std::bit_cast<uint32_t>(expected))
        << pattern << ", n " << t.n;
  };
  check("as drawn");
  for (int i = 0; i < t.Count(); ++i) {
    x[i] = i % 5 == 2 ? (i % 3 == 0 ? 0.0f : -0.0f) : -std::fabs(x[i]);
  }
  check("zeros largest");
  if (t.n > 0) {
    x[0] = std::numeric_limits<float>::quiet_NaN();
    check("NaN first");
  }
  in.GuardsIntact("in");
}

// --- Filters, tests, ramps, clamps and gathers ---------------------------------------------

void FirAccumulate(const B& b, const Trial& t) {
  for (int32_t taps : {0, 1, 3, 4, 6, 8, 13}) {
    const int32_t history = std::max(taps - 1, 0);
    auto x = t.Random<float>(history + t.Count());
    auto h = t.Random<float>(taps);
    auto y = t.Random<float>(t.n);
    const float* xs = x.data() + history;
    std::vector<float> expected = y.Copy();
    const int32_t grouped = (t.n >= 4 && taps >= 4) ? t.n - t.n % 4 : 0;
    const int32_t tapGroups = taps - taps % 4;
    for (int32_t j = 0; j < t.Count(); ++j) {
      float acc = expected[j];
      int32_t i = 0;
      if (j < grouped) {
        for (; i < tapGroups; i += 4) {
          acc = ((xs[j - i] * h.data()[i] + acc) +
                 (xs[j - i - 1] * h.data()[i + 1] + xs[j - i - 2] * h.data()[i + 2])) +
                xs[j - i - 3] * h.data()[i + 3];
        }
      }
      for (; i < taps; ++i) {
        acc = acc + xs[j - i] * h.data()[i];
      }
      expected[j] = acc;
    }
    b.VecFirAccumulate(xs, y.data(), t.n, h.data(), taps);
    Matches(y.data(), expected, 0, "y");
    x.GuardsIntact("x");
    y.GuardsIntact("y");
  }
}

void AnyAbove(const B& b, const Trial& t) {
  auto in = Guarded<float>(t.n, t.offset, t.rng, Values::Special);
  for (float threshold : {0.0f, 1.5f, 1.999f, 1e30f, Bits(0x7FC00000)}) {
    bool expected = false;
    for (int i = 0; i < t.Count() && !expected; ++i) {
      expected = std::fabs(in.data()[i]) >= threshold;
    }
    EXPECT_EQ(b.VecAnyAbove(in.data(), t.n, threshold), expected) << "threshold " << threshold;
  }
  in.GuardsIntact("in");
}

void SumToDouble(const B& b, const Trial& t) {
  auto in = t.Random<float>(t.n);
  double s[4] = {0, 0, 0, 0};
  const int32_t m = t.n - t.n % 4;
  for (int32_t i = 0; i < m; ++i) {
    s[i % 4] += in.data()[i];
  }
  double expected = m > 0 ? (s[1] + s[3]) + (s[0] + s[2]) : 0.0;
  for (int32_t i = m; i < t.n; ++i) {
    expected += in.data()[i];
  }
  Matches(b.VecSumToDouble(in.data(), t.n), expected, 0, "sum");
  in.GuardsIntact("in");
}

// Infinities count, NaNs of either sign do not, and a signed zero gives +0. Channels 0 to 3 of
// two drawn arrays with a null one between them: the peak of the arrays taken.
void PeakMagnitude(const B& b, const Trial& t) {
  auto first = Guarded<float>(t.n, t.offset, t.rng, Values::Special);
  auto second = Guarded<float>(t.n, t.offset, t.rng, Values::Special);
  const float* const in[3] = {first.data(), nullptr, second.data()};
  float expected = 0.0f;
  for (int32_t channels = 0; channels <= 3; ++channels) {
    if (channels == 1 || channels == 3) {
      for (int i = 0; i < t.Count(); ++i) {
        const float x = std::fabs(in[channels - 1][i]);
        if (x > expected) {
          expected = x;
        }
      }
    }
    const float peak = b.VecPeakMagnitude(in, channels, t.n);
    EXPECT_EQ(std::bit_cast<uint32_t>(peak), std::bit_cast<uint32_t>(expected))
        << "channels " << channels << ", n " << t.n;
  }
  first.GuardsIntact("first");
  second.GuardsIntact("second");
  // The audio thread compares subnormal numbers as zeros: the largest of them still counts.
  if (t.n <= 0) return;
  const float tiny[] = {0.0f, -0.0f, FLT_TRUE_MIN, -5 * FLT_TRUE_MIN, FLT_MIN / 3, NAN};
  std::vector<float> subnormal(static_cast<size_t>(t.n));
  uint32_t largest = 0;
  for (float& x : subnormal) {
    x = tiny[std::uniform_int_distribution<int>(0, std::size(tiny) - 1)(t.rng)];
    if (x == x) largest = std::max(largest, std::bit_cast<uint32_t>(std::fabs(x)));
  }
  const auto peakOfSubnormals = [&](const std::vector<float>& values) {
    const float* const only[1] = {values.data()};
    const uint32_t control = platform::GetFloatingPointControl();
    platform::SetDenormalsToZero();
    const float peak = b.VecPeakMagnitude(only, 1, t.n);
    platform::SetFloatingPointControl(control);
    return std::bit_cast<uint32_t>(peak);
  };
  EXPECT_EQ(peakOfSubnormals(subnormal), largest) << "subnormal, n " << t.n;
  // Zeros of either sign, alone or with one subnormal at the start or the end (in the tail
  // when n is not a multiple of eight): a silent block peaks at +0.
  for (const int32_t at : {-1, 0, t.n - 1}) {
    std::vector<float> quiet(static_cast<size_t>(t.n));
    for (int32_t i = 0; i < t.n; ++i) quiet[static_cast<size_t>(i)] = i % 2 != 0 ? -0.0f : 0.0f;
    if (at >= 0) quiet[static_cast<size_t>(at)] = -FLT_TRUE_MIN;
    EXPECT_EQ(peakOfSubnormals(quiet), at >= 0 ? std::bit_cast<uint32_t>(FLT_TRUE_MIN) : 0u)
        << "one subnormal at " << at << ", n " << t.n;
  }
}

float LimitedSample(float x, float limit) {
  return std::isnan(x) ? 0.0f : ClampOf(x, -limit, limit);
}

// Any values, then in place values within the limit but one beyond it, wherever it lies: a build
// that leaves what lies within alone must still find that one.
void LimitSamples(const B& b, const Trial& t) {
  const auto limited = [](float x, float, float limit) { return LimitedSample(x, limit); };
  Unary<float>(&B::VecLimitSamples, limited, RandomScalars<1>(0.0f, 1.5f))(b, t);
  const float limit = t.Scalar(0.5f, 1.5f);
  Guarded<float> io(t.n, t.offset);
  std::uniform_real_distribution<float> within(-limit, limit);
  for (int i = 0; i < t.Count(); ++i) io.data()[i] = within(t.rng);
  if (t.n > 0) {
    const float beyond[] = {NAN, INFINITY, -INFINITY, 2 * limit, -2 * limit};
    const int at = std::uniform_int_distribution<int>(0, t.n - 1)(t.rng);
    io.data()[at] = beyond[std::uniform_int_distribution<int>(0, std::size(beyond) - 1)(t.rng)];
  }
  std::vector<float> expected = io.Copy();
  float peak = 0.0f;
  for (float& x : expected) {
    x = LimitedSample(x, limit);
    peak = std::max(peak, std::fabs(x));
  }
  Guarded<float> apart(t.n, t.offset);
  EXPECT_EQ(b.VecLimitSamples(apart.data(), io.data(), t.n, limit), peak) << "peak, n " << t.n;
  Matches(apart.data(), expected, 0, "one beyond");
  EXPECT_EQ(b.VecLimitSamples(io.data(), io.data(), t.n, limit), peak)
      << "peak in place, n " << t.n;
  Matches(io.data(), expected, 0, "in place, one beyond");
  io.GuardsIntact("in place, one beyond");
  apart.GuardsIntact("one beyond");
}

void ToggleTopBit(const B& b, const Trial& t) {
  auto data = Guarded<float>(t.n, t.offset, t.rng, Values::Special);
  std::vector<float> expected = data.Copy();
  for (float& v : expected) {
    v = ToggleBits(v);
  }
  b.VecToggleTopBit(data.data(), t.n);
  EXPECT_TRUE(SameBits(data.data(), expected));
  data.GuardsIntact("data");
}

void Abs(const B& b, const Trial& t) {
  auto in = Guarded<float>(t.n, t.offset, t.rng, Values::Special);
  auto out = t.Random<float>(t.n);
  Guarded<uint8_t> flags(t.n, t.offset);
  std::vector<float> expected(t.Count());
  std::vector<uint8_t> expectedFlags(t.Count());
  for (int i = 0; i < t.Count(); ++i) {
    const float x = in.data()[i];
    expected[i] = std::isnan(x) ? x : std::fabs(x);
    expectedFlags[i] = x <= -x;
  }
  b.VecAbs(flags.data(), out.data(), in.data(), t.n);
  Matches(out.data(), expected, 0, "out");
  EXPECT_TRUE(std::equal(expectedFlags.begin(), expectedFlags.end(), flags.data()));
  flags.GuardsIntact("flags");
  out.GuardsIntact("out");
}

void SelectSign(const B& b, const Trial& t) {
  auto in = Guarded<float>(t.n, t.offset, t.rng, Values::Special);
  auto out = t.Random<float>(t.n);
  Guarded<uint8_t> flags(t.n, t.offset);
  std::vector<float> expected(t.Count());
  for (int i = 0; i < t.Count(); ++i) {
    flags.data()[i] = static_cast<uint8_t>(std::uniform_int_distribution<int>(0, 3)(t.rng) * 85);
    expected[i] = flags.data()[i] != 0 ? ToggleBits(in.data()[i]) : in.data()[i];
  }
  b.VecSelectSign(out.data(), in.data(), flags.data(), t.n);
  EXPECT_TRUE(SameBits(out.data(), expected));
  out.GuardsIntact("out");
}

// The bytes of the compression streams' scrambler, from any starting key, in one call or two;
// the key byte continues the stream, and a second pass from the same key restores the data.
void ByteScramble(const B& b, const Trial& t) {
  const auto randomByte = [&] {
    return static_cast<uint8_t>(std::uniform_int_distribution<int>(0, 255)(t.rng));
  };
  Guarded<uint8_t> data(t.n, t.offset);
  for (int i = 0; i < t.Count(); ++i) {
    data.data()[i] = randomByte();
  }
  const std::vector<uint8_t> original = data.Copy();
  const uint8_t start = randomByte();
  std::vector<uint8_t> expected = original;
  uint8_t expectedKey = start;
  ZByteScrambler::Apply(expected.data(), t.Count(), &expectedKey);

  uint8_t key = start;
  const int32_t cut = std::uniform_int_distribution<int32_t>(0, t.Count())(t.rng);
  b.VecByteScramble(data.data(), cut, &key);
  b.VecByteScramble(data.data() + cut, t.n - cut, &key);
  EXPECT_EQ(data.Copy(), expected) << "cut at " << cut;
  EXPECT_EQ(key, expectedKey);

  key = start;
  b.VecByteScramble(data.data(), t.n, &key);
  EXPECT_EQ(data.Copy(), original);
  EXPECT_EQ(key, expectedKey);
  data.GuardsIntact("data");
}

void LinearRamp(const B& b, const Trial& t) {
  const double start = t.Scalar(-2, 2);
  const double step = t.Scalar(-0.01f, 0.01f) / 3.0;
  const std::vector<double> ramp = LaneRamp(t.n, start, step, 8);
  auto out = t.Random<float>(t.n);
  std::vector<float> expected(ramp.begin(), ramp.end() - 1);
  Matches(b.VecLinearRamp(out.data(), t.n, start, step), ramp.back(), 0, "result");
  Matches(out.data(), expected, 0, "out");
  out.GuardsIntact("out");
}

void RampToLimit(const B& b, const Trial& t) {
  const double start = t.Scalar(-1, 1);
  const double step = t.Scalar(-0.01f, 0.01f) / 3.0;
  const double limit = t.Scalar(-1, 1);
  auto out = t.Random<float>(t.n);
  std::vector<float> expected(t.Count());
  double a = start;
  for (int i = 0; i < t.Count(); ++i) {
    expected[i] = static_cast<float>(a);
    a = !(a + step < limit) ? limit : a + step;
  }
  Matches(b.VecRampToLimit(out.data(), t.n, start, step, limit), a, 0, "result");
  Matches(out.data(), expected, 0, "out");
  out.GuardsIntact("out");
}

void AddRamp(const B& b, const Trial& t) {
  const float start = t.Scalar(-2, 2);
  const float step = t.Scalar(-0.01f, 0.01f) / 3.0f;
  const std::vector<float> ramp = LaneRamp(t.n, start, step, 8);
  auto out = t.Random<float>(t.n);
  std::vector<float> expected = out.Copy();
  for (int i = 0; i < t.Count(); ++i) {
    expected[i] += ramp[i];
  }
  b.VecAddRamp(out.data(), t.n, start, step);
  Matches(out.data(), expected, 0, "out");
  out.GuardsIntact("out");
}

void Deinterleave2(const B& b, const Trial& t) {
  auto in = t.Random<float>(t.n);
  auto a = t.Random<float>(t.n / 2);
  auto c = t.Random<float>(t.n / 2);
  std::vector<float> ea(a.Copy().size());
  std::vector<float> ec(ea.size());
  for (size_t j = 0; j < ea.size(); ++j) {
    ea[j] = in.data()[2 * j];
    ec[j] = in.data()[2 * j + 1];
  }
  b.VecDeinterleave2(a.data(), c.data(), in.data(), t.n);
  Matches(a.data(), ea, 0, "a");
  Matches(c.data(), ec, 0, "b");
  a.GuardsIntact("a");
  c.GuardsIntact("b");
}

// Both strided kernels over the special strides and the general path.
template <bool kAccumulate>
void StridedCase(const B& b, const Trial& t) {
  for (int32_t stride : {1, 2, 3, 4, 5, 8}) {
    // Exactly the elements the kernel may read, so that AddressSanitizer sees any read beyond.
    std::vector<float> in(t.n > 0 ? (t.n - 1) * stride + 1 : 0);
    for (float& v : in) {
      v = RandomValue<float>(t.rng, Values::Normal);
    }
    auto out = t.Random<float>(t.n);
    std::vector<float> expected = out.Copy();
    for (int i = 0; i < t.Count(); ++i) {
      const float v = in[i * stride];
      expected[i] = kAccumulate ? expected[i] + v : v;
    }
    (kAccumulate ? b.VecAccumulateStrided : b.VecGatherStrided)(out.data(), in.data(), t.n,
                                                                stride);
    Matches(out.data(), expected, 0, "out");
    out.GuardsIntact("out");
  }
}

void DuplicateToPairs(const B& b, const Trial& t) {
  auto in = t.Random<float>(t.n);
  auto out = t.Random<float>(2 * t.Count());
  std::vector<float> expected(2 * t.Count());
  for (int i = 0; i < t.Count(); ++i) {
    expected[2 * i] = expected[2 * i + 1] = in.data()[i];
  }
  b.VecDuplicateToPairs(out.data(), in.data(), t.n);
  Matches(out.data(), expected, 0, "out");
  Guarded<float> io(2 * t.Count(), t.offset);
  std::copy(in.data(), in.data() + t.Count(), io.data());
  b.VecDuplicateToPairs(io.data(), io.data(), t.n);
  Matches(io.data(), expected, 0, "in place");
  out.GuardsIntact("out");
  io.GuardsIntact("in place");
}

// --- Gains, mixes and products ----------------------------------------------------------------

template <bool kAdd>
void GainRampCase(const B& b, const Trial& t) {
  const double gain = t.Scalar(-2, 2);
  const double step = t.Scalar(-0.01f, 0.01f) / 3.0;
  const std::vector<double> ramp = LaneRamp(t.n, gain, step, 8);
  auto in = t.Random<float>(t.n);
  auto out = t.Random<float>(t.n);
  std::vector<float> expected = out.Copy();
  for (int i = 0; i < t.Count(); ++i) {
    const float v = static_cast<float>(ramp[i]) * in.data()[i];
    expected[i] = kAdd ? v + expected[i] : v;
  }
  if constexpr (kAdd) {
    b.VecAddGainRamp(out.data(), in.data(), t.n, gain, step);
  } else {
    Matches(b.VecGainRamp(out.data(), in.data(), t.n, gain, step), ramp.back(), 0, "result");
  }
  Matches(out.data(), expected, 0, "out");
  out.GuardsIntact("out");
}

// The kernels that write or add one product into two destinations.
template <typename Pointer, typename Product>
Case PairCase(Kernel<Pointer> kernel, bool add, Product product) {
  return [=](const B& b, const Trial& t) {
    auto x = t.Random<float>(t.n);
    auto y = t.Random<float>(t.n);
    auto a = t.Random<float>(t.n);
    auto c = t.Random<float>(t.n);
    const float k = t.Scalar(-2, 2);
    std::vector<float> ea = a.Copy();
    std::vector<float> ec = c.Copy();
    for (int i = 0; i < t.Count(); ++i) {
      const float v = product(x.data()[i], y.data()[i], k);
      ea[i] = add ? ea[i] + v : v;
      ec[i] = add ? ec[i] + v : v;
    }
    if constexpr (std::is_invocable_v<Pointer, float*, float*, const float*, int32_t, float>) {
      (b.*kernel)(a.data(), c.data(), x.data(), t.n, k);
    } else {
      (b.*kernel)(a.data(), c.data(), x.data(), y.data(), t.n);
    }
    Matches(a.data(), ea, 0, "a");
    Matches(c.data(), ec, 0, "b");
    a.GuardsIntact("a");
    c.GuardsIntact("b");
  };
}

void MulAdd2(const B& b, const Trial& t) {
  auto in = t.Random<float>(t.n);
  auto out = t.Random<float>(t.n);
  auto wOut = t.Random<float>(t.n);
  auto wIn = t.Random<float>(t.n);
  std::vector<float> expected = out.Copy();
  for (int i = 0; i < t.Count(); ++i) {
    expected[i] = wIn.data()[i] * in.data()[i] + wOut.data()[i] * expected[i];
  }
  b.VecMulAdd2(out.data(), in.data(), t.n, wOut.data(), wIn.data());
  Matches(out.data(), expected, 0, "out");
  out.GuardsIntact("out");
}

void LinCombRamp(const B& b, const Trial& t) {
  const double gx = t.Scalar(-2, 2), gy = t.Scalar(-2, 2);
  const double sx = t.Scalar(-0.01f, 0.01f) / 3.0, sy = t.Scalar(-0.01f, 0.01f) / 7.0;
  const std::vector<double> rx = LaneRamp(t.n, gx, sx, 4);
  const std::vector<double> ry = LaneRamp(t.n, gy, sy, 4);
  auto x = t.Random<float>(t.n);
  auto y = t.Random<float>(t.n);
  auto out = t.Random<float>(t.n);
  std::vector<float> expected(t.Count());
  float terms = 0.0f;
  for (int i = 0; i < t.Count(); ++i) {
    const float fy = static_cast<float>(ry[i]) * y.data()[i];
    const float fx = static_cast<float>(rx[i]) * x.data()[i];
    expected[i] = fy + fx;
    terms = std::max(terms, std::fabs(fy) + std::fabs(fx));
  }
  b.VecLinCombRamp(out.data(), x.data(), y.data(), t.n, gx, sx, gy, sy);
  // A wider build may fuse a product and round a long ramp's gain the other way: a few roundings
  // of the terms, not of their (possibly cancelling) sum.
  const float slack = ActiveSlack().ulps > 0 ? 4.0f * FLT_EPSILON * terms : 0.0f;
  Matches(out.data(), expected, 0, "out", slack);
  out.GuardsIntact("out");
}

void Lerp(const B& b, const Trial& t) {
  auto x = t.Random<float>(t.n);
  auto y = t.Random<float>(t.n);
  auto w = t.Random<float>(t.n);
  auto out = t.Random<float>(t.n);
  std::vector<float> expected(t.Count());
  for (int i = 0; i < t.Count(); ++i) {
    expected[i] = (y.data()[i] - x.data()[i]) * w.data()[i] + x.data()[i];
  }
  b.VecLerp(out.data(), x.data(), y.data(), t.n, w.data());
  Matches(out.data(), expected, 0, "out");
  out.GuardsIntact("out");
}

void ComplexMulConj(const B& b, const Trial& t) {
  auto x = t.Random<float>(2 * t.Count());
  auto y = t.Random<float>(2 * t.Count());
  auto out = t.Random<float>(2 * t.Count());
  std::vector<float> expected(2 * t.Count());
  for (int j = 0; j < t.Count(); ++j) {
    const float xr = x.data()[2 * j], xi = x.data()[2 * j + 1];
    const float yr = y.data()[2 * j], yi = y.data()[2 * j + 1];
    expected[2 * j] = yi * xi + yr * xr;
    expected[2 * j + 1] = yr * xi - yi * xr;
  }
  b.VecComplexMulConj(out.data(), x.data(), y.data(), t.n);
  Matches(out.data(), expected, 0, "out");
  b.VecComplexMulConj(x.data(), x.data(), y.data(), t.n);
  Matches(x.data(), expected, 0, "in place");
  out.GuardsIntact("out");
}

// --- Power sums, square root and channel sums -------------------------------------------------

template <bool kScaled>
void PowerSpectrumCase(const B& b, const Trial& t) {
  for (int32_t k : {1, 2, 3, 5}) {
    for (float scale : {0.0f, 1.0f, 0.37f}) {
      std::vector<Guarded<float>> in;
      std::vector<const float*> pointers;
      for (int j = 0; j < k; ++j) {
        in.push_back(t.Random<float>(t.n));
        pointers.push_back(in.back().data());
      }
      auto out = t.Random<float>(t.n);
      std::vector<float> expected(t.Count());
      for (int i = 0; i < t.Count(); ++i) {
        const float a = in[0].data()[i];
        float sum = a * a;
        if (k == 2) {
          const float c = in[1].data()[i];
          sum = c * c + a * a;
        }
        for (int j = 1; k >= 3 && j < k; ++j) {
          sum += in[j].data()[i] * in[j].data()[i];
        }
        expected[i] = !kScaled ? sum : (k >= 3 && scale == 0.0f) ? 0.0f
                                     : (k >= 3 && scale == 1.0f) ? sum
                                                                 : sum * scale;
      }
      if constexpr (kScaled) {
        b.VecPowerSpectrumScaled(out.data(), pointers.data(), k, t.n, scale);
      } else {
        b.VecPowerSpectrum(out.data(), pointers.data(), k, t.n);
      }
      Matches(out.data(), expected, 0, "out");
      out.GuardsIntact("out");
    }
  }
}

// Groups of four use an estimate (a few ulps) and give 0 below the smallest normal number.
void SqrtPositive(const B& b, const Trial& t) {
  auto in = Guarded<float>(t.n, t.offset, t.rng, Values::Special);
  for (int i = 0; i < t.Count(); ++i) {
    in.data()[i] = std::fabs(in.data()[i]) * (i % 3 == 0 ? -1.0f : 1.0f);
    if (std::isinf(in.data()[i])) {
      in.data()[i] = 1e30f;
    }
  }
  auto out = t.Random<float>(t.n);
  std::vector<float> expected(t.Count());
  const int32_t grouped = t.n - t.n % 4;
  for (int i = 0; i < t.Count(); ++i) {
    const float a = in.data()[i];
    const bool positive = i < grouped ? a >= std::numeric_limits<float>::min() : a > 0.0f;
    expected[i] = positive ? std::sqrt(a) : 0.0f;
  }
  b.VecSqrtPositive(out.data(), in.data(), t.n);
  Matches(out.data(), expected, 8, "out");
  out.GuardsIntact("out");
}

void AccumulateToDouble(const B& b, const Trial& t) {
  auto in = t.Random<float>(t.n);
  auto out = t.Random<double>(t.n);
  std::vector<double> expected = out.Copy();
  for (int i = 0; i < t.Count(); ++i) {
    expected[i] += in.data()[i];
  }
  b.VecAccumulateToDouble(out.data(), in.data(), t.n);
  Matches(out.data(), expected, 0, "out");
  out.GuardsIntact("out");
}

// Kernels with two outputs from two inputs: (o1, o2, x, y, n).
template <typename Pointer, typename Ref>
Case TwoOut(Kernel<Pointer> kernel, Ref ref) {
  return [=](const B& b, const Trial& t) {
    auto x = t.Random<float>(t.n);
    auto y = t.Random<float>(t.n);
    auto o1 = t.Random<float>(t.n);
    auto o2 = t.Random<float>(t.n);
    std::vector<float> e1(t.Count());
    std::vector<float> e2(t.Count());
    for (int i = 0; i < t.Count(); ++i) {
      std::tie(e1[i], e2[i]) = ref(x.data()[i], y.data()[i]);
    }
    (b.*kernel)(o1.data(), o2.data(), x.data(), y.data(), t.n);
    Matches(o1.data(), e1, 0, "first");
    Matches(o2.data(), e2, 0, "second");
    (b.*kernel)(x.data(), y.data(), x.data(), y.data(), t.n);
    Matches(x.data(), e1, 0, "first in place");
    Matches(y.data(), e2, 0, "second in place");
    o1.GuardsIntact("first");
    o2.GuardsIntact("second");
  };
}

// --- Stereo balance and width -----------------------------------------------------------------

struct Coefficients {
  float ll, lr, rl, rr;
};

Coefficients BalanceOf(float g, float b) {
  if (b >= 0.0f) {
    return {(1.0f - b) * g, 0.0f, b * g, g};
  }
  return {g, -b * g, 0.0f, (1.0f + b) * g};
}

Coefficients ScaledBalanceOf(float g, float b, float c) {
  const Coefficients m = BalanceOf(g, b);
  const float s = 1.0f + (c - 1.0f) * std::fabs(b);
  return {m.ll * s, m.lr * s, m.rl * s, m.rr * s};
}

// u = 0.5/sqrt(0.5·w² + 0.5) exactly; the kernels use an estimate, hence the tolerance.
std::pair<float, float> WidthOf(float w, bool equalPower) {
  const float u = equalPower ? static_cast<float>(0.5 / std::sqrt(0.5 * w * w + 0.5)) : 0.5f;
  return {(1.0f + w) * u, (1.0f - w) * u};
}

// Runs a stereo kernel through call(outL, outR, inL, inR, add, gains) and checks it against the
// coefficients of each element; without the add flag also with the outputs on the inputs.
using StereoCall = std::function<void(float*, float*, const float*, const float*, bool,
                                      const float*)>;

void CheckStereo(const Trial& t, bool add, bool withGains, float tolerance, const StereoCall& call,
                 const std::function<Coefficients(int)>& at) {
  auto inL = t.Random<float>(t.n);
  auto inR = t.Random<float>(t.n);
  auto gains = t.Random<float>(t.n);
  auto outL = t.Random<float>(t.n);
  auto outR = t.Random<float>(t.n);
  const float* g = withGains ? gains.data() : nullptr;
  std::vector<float> eL = outL.Copy();
  std::vector<float> eR = outR.Copy();
  for (int i = 0; i < t.Count(); ++i) {
    const float l = g ? inL.data()[i] * g[i] : inL.data()[i];
    const float r = g ? inR.data()[i] * g[i] : inR.data()[i];
    const Coefficients m = at(i);
    const float left = r * m.lr + l * m.ll;
    const float right = r * m.rr + l * m.rl;
    eL[i] = add ? eL[i] + left : left;
    eR[i] = add ? eR[i] + right : right;
  }
  const uint64_t ulps = tolerance > 0.0f ? 16 : 0;
  call(outL.data(), outR.data(), inL.data(), inR.data(), add, g);
  Matches(outL.data(), eL, ulps, "outL", tolerance);
  Matches(outR.data(), eR, ulps, "outR", tolerance);
  if (!add) {
    call(inL.data(), inR.data(), inL.data(), inR.data(), false, g);
    Matches(inL.data(), eL, ulps, "outL in place", tolerance);
    Matches(inR.data(), eR, ulps, "outR in place", tolerance);
  }
  outL.GuardsIntact("outL");
  outR.GuardsIntact("outR");
  inL.GuardsIntact("inL");
}

// Every combination of the add flag and the gain array.
void ForEachStereoMode(const std::function<void(bool, bool)>& body) {
  for (bool add : {false, true}) {
    for (bool withGains : {false, true}) {
      body(add, withGains);
    }
  }
}

// The equal-power kernels use a reciprocal-square-root estimate: a few ulps, or this much where
// the two products of an output cancel.
constexpr float kEstimateTolerance = 1e-5f;

// The wider build fuses each output's two products, which cancel where the channels oppose,
// and its level and balance coefficients round apart from the baseline's; the outputs reach a few
// units here (balances beyond ±1 on long ramps).
constexpr Slack kStereoFusedSlack = {16, 5e-5, 1e-9};

void StereoBalance(const B& b, const Trial& t) {
  ForEachStereoMode([&](bool add, bool withGains) {
    const float g = t.Scalar(0, 2), bal = t.Scalar(-1, 1);
    CheckStereo(
        t, add, withGains, 0.0f,
        [&](float* oL, float* oR, const float* iL, const float* iR, bool ad, const float* gs) {
          b.VecStereoBalance(oL, oR, iL, iR, t.n, g, bal, ad, gs);
        },
        [&](int) { return BalanceOf(g, bal); });
  });
}

// The elements per ramp group of a build's moving balances.
int32_t BalanceRampGroup(const B& b) {
  return &b == &kVecBuildsBaseline ? 4 : &b == &kVecBuildsAvx512 ? 16 : 8;
}

void StereoBalanceRamp(const B& b, const Trial& t) {
  ForEachStereoMode([&](bool add, bool withGains) {
    const float g = t.Scalar(0, 2), gStep = t.Scalar(-0.001f, 0.001f);
    const float bal = t.Scalar(-1, 1), bStep = t.Scalar(-0.002f, 0.002f);
    const std::vector<float> rg = LaneRamp(t.n, g, gStep, BalanceRampGroup(b));
    const std::vector<float> rb = LaneRamp(t.n, bal, bStep, BalanceRampGroup(b));
    CheckStereo(
        t, add, withGains, 0.0f,
        [&](float* oL, float* oR, const float* iL, const float* iR, bool ad, const float* gs) {
          b.VecStereoBalanceRamp(oL, oR, iL, iR, t.n, g, gStep, bal, bStep, ad, gs);
        },
        [&](int i) { return BalanceOf(rg[i], rb[i]); });
  });
}

void StereoBalanceScaled(const B& b, const Trial& t) {
  ForEachStereoMode([&](bool add, bool withGains) {
    const float g = t.Scalar(0, 2), bal = t.Scalar(-1, 1), c = t.Scalar(0, 2);
    CheckStereo(
        t, add, withGains, 0.0f,
        [&](float* oL, float* oR, const float* iL, const float* iR, bool ad, const float* gs) {
          b.VecStereoBalanceScaled(oL, oR, iL, iR, t.n, g, bal, c, ad, gs);
        },
        [&](int) { return ScaledBalanceOf(g, bal, c); });
  });
}

void StereoBalanceScaledRamp(const B& b, const Trial& t) {
  ForEachStereoMode([&](bool add, bool withGains) {
    const float g = t.Scalar(0, 2), gStep = t.Scalar(-0.001f, 0.001f);
    const float bal = t.Scalar(-1, 1), bStep = t.Scalar(-0.002f, 0.002f);
    const float c = t.Scalar(0, 2), cStep = t.Scalar(-0.001f, 0.001f);
    const std::vector<float> rg = LaneRamp(t.n, g, gStep, BalanceRampGroup(b));
    const std::vector<float> rb = LaneRamp(t.n, bal, bStep, BalanceRampGroup(b));
    const std::vector<float> rc = LaneRamp(t.n, c, cStep, BalanceRampGroup(b));
    CheckStereo(
        t, add, withGains, 0.0f,
        [&](float* oL, float* oR, const float* iL, const float* iR, bool ad, const float* gs) {
          b.VecStereoBalanceScaledRamp(oL, oR, iL, iR, t.n, g, gStep, bal, bStep, c, cStep, ad,
                                       gs);
        },
        [&](int i) { return ScaledBalanceOf(rg[i], rb[i], rc[i]); });
  });
}

void StereoWidthBalance(const B& b, const Trial& t) {
  ForEachStereoMode([&](bool add, bool withGains) {
    const float g = t.Scalar(0, 2), bal = t.Scalar(-1, 1), w = t.Scalar(-1, 2);
    const Coefficients m = BalanceOf(g, bal);
    const auto [same, cross] = WidthOf(w, true);
    const Coefficients both = {m.ll * same + m.lr * cross, m.ll * cross + m.lr * same,
                               m.rl * same + m.rr * cross, m.rl * cross + m.rr * same};
    CheckStereo(
        t, add, withGains, kEstimateTolerance,
        [&](float* oL, float* oR, const float* iL, const float* iR, bool ad, const float* gs) {
          b.VecStereoWidthBalance(oL, oR, iL, iR, t.n, g, bal, w, ad, gs);
        },
        [&](int) { return both; });
  });
}

void StereoMatrix(const B& b, const Trial& t) {
  for (bool equalPower : {false, true}) {
    for (float w : {1.0f, t.Scalar(-1, 2)}) {
      const auto width = WidthOf(w, equalPower);
      const Coefficients m = {width.first, width.second, width.second, width.first};
      CheckStereo(
          t, false, false, equalPower ? kEstimateTolerance : 0.0f,
          [&](float* oL, float* oR, const float* iL, const float* iR, bool, const float*) {
            b.VecStereoMatrix(oL, oR, iL, iR, t.n, w, equalPower);
          },
          [&](int) { return w == 1.0f ? Coefficients{1, 0, 0, 1} : m; });
    }
  }
}

void StereoWidth(const B& b, const Trial& t) {
  for (bool equalPower : {false, true}) {
    const float w = t.Scalar(-1, 2);
    const double wStep = t.Scalar(-0.002f, 0.002f) / 3.0;
    const std::vector<double> rw = LaneRamp(t.n, static_cast<double>(w), wStep, 4);
    CheckStereo(
        t, false, false, 0.0f,
        [&](float* oL, float* oR, const float* iL, const float* iR, bool, const float*) {
          b.VecStereoWidth(oL, oR, iL, iR, t.n, w, wStep, equalPower);
        },
        [&](int i) {
          const double wi = rw[i];
          float same = static_cast<float>(0.5 + 0.5 * wi);
          float cross = static_cast<float>(0.5 - 0.5 * wi);
          if (equalPower) {
            const double u = static_cast<float>(0.5 / std::sqrt(0.5 * (wi * wi) + 0.5));
            same = static_cast<float>((1.0 + wi) * u);
            cross = static_cast<float>((1.0 - wi) * u);
          }
          return Coefficients{same, cross, cross, same};
        });
  }
}

// --- Blends, smoothing, spectrum tilt and double precision ------------------------------------

void Swap(const B& b, const Trial& t) {
  auto x = t.Random<float>(t.n);
  auto y = t.Random<float>(t.n);
  const std::vector<float> xs = x.Copy();
  const std::vector<float> ys = y.Copy();
  b.VecSwap(x.data(), y.data(), t.n);
  Matches(x.data(), ys, 0, "a");
  Matches(y.data(), xs, 0, "b");
  x.GuardsIntact("a");
  y.GuardsIntact("b");
}

// A plain windowed sum per element, in double: a different way from the kernel's running sums,
// so the two agree only to within the rounding of the sums.
void MovingAverage(const B& b, const Trial& t) {
  for (int32_t w : {1, 2, 3, 8, 33}) {
    for (bool clampNegative : {false, true}) {
      auto in = t.Random<float>(t.n);
      auto out = t.Random<float>(t.n);
      std::vector<float> expected(t.Count());
      const int32_t h = w / 2;
      const int32_t g = (w + 1) / 2;
      for (int32_t i = 0; i < t.Count(); ++i) {
        double sum = 0.0;
        for (int32_t j = std::max(0, i - h); j < std::min(t.n, i + g); ++j) {
          sum += in.data()[j];
        }
        const float v = static_cast<float>(sum) * static_cast<float>(1.0 / w);
        expected[i] = clampNegative && v < 0.0f ? 0.0f : v;
      }
      b.VecMovingAverage(out.data(), in.data(), t.n, w, clampNegative);
      Matches(out.data(), expected, 0, "out", 1e-5f);
      out.GuardsIntact("out");
    }
  }
}

void GeometricGain(const B& b, const Trial& t) {
  const double x = 1.0 + t.Scalar(-0.01f, 0.01f);
  auto in = t.Random<float>(t.n);
  auto out = t.Random<float>(t.n);
  std::vector<float> expected(t.Count());
  double g = 1.0;
  for (int i = 0; i < t.Count(); ++i) {
    expected[i] = static_cast<float>(static_cast<double>(in.data()[i]) * g);
    g *= x;
  }
  b.VecGeometricGain(out.data(), in.data(), t.n, x);
  Matches(out.data(), expected, 0, "out");
  out.GuardsIntact("out");
}

void ExpGainRamp(const B& b, const Trial& t) {
  const double x = t.Scalar(-6, 6);
  const double a = t.Scalar(8000, 192000);
  auto in = t.Random<float>(t.n);
  auto out = t.Random<float>(t.n);
  std::vector<float> expected(t.Count());
  const float slope = static_cast<float>(x * 0.16609640474436813);
  for (int k = 0; k < t.Count(); ++k) {
    const float g = static_cast<float>(k * a / (40.0 * t.n));
    expected[k] = in.data()[k] * std::exp(slope * std::log(std::max(g, 1.0f)));
  }
  b.VecExpGainRamp(out.data(), in.data(), t.n, x, a);
  Matches(out.data(), expected, 0, "out");
  b.VecExpGainRamp(in.data(), in.data(), t.n, x, a);
  Matches(in.data(), expected, 0, "in place");
  out.GuardsIntact("out");
}

// Exponents across the range the lanes keep (below 87.3 in magnitude, beyond which they give 0
// and infinity), and the logarithms of their results, from near the smallest normal float up.
void ExpAndLog(const B& b, const Trial& t) {
  auto in = t.Random<float>(t.n);
  for (int i = 0; i < t.Count(); ++i) in.data()[i] *= 43.0f;
  auto out = t.Random<float>(t.n);
  std::vector<float> expected(t.Count());
  for (int i = 0; i < t.Count(); ++i) expected[i] = std::exp(in.data()[i]);
  b.VecExp(out.data(), in.data(), t.n);
  Matches(out.data(), expected, 0, "exp");
  std::vector<float> logs(t.Count());
  for (int i = 0; i < t.Count(); ++i) logs[i] = std::log(expected[i]);
  b.VecLog(out.data(), out.data(), t.n);
  Matches(out.data(), logs, 0, "log in place");
  out.GuardsIntact("out");
}

void RampD(const B& b, const Trial& t) {
  const double start = t.Scalar(-2, 2);
  const double step = t.Scalar(-0.01f, 0.01f) / 3.0;
  const std::vector<double> ramp = LaneRamp(t.n, start, step, 4);
  auto out = t.Random<double>(t.n);
  Matches(b.VecRampD(out.data(), t.n, start, step), ramp.back(), 0, "result");
  Matches(out.data(), std::vector<double>(ramp.begin(), ramp.end() - 1), 0, "out");
  out.GuardsIntact("out");
}

// The kernels on n interleaved pairs of doubles, which return 2n.
template <typename Pointer, typename Ref>
Case PairsD(Kernel<Pointer> kernel, Ref ref) {
  return [=](const B& b, const Trial& t) {
    auto in = Guarded<double>(2 * t.Count(), t.offset, t.rng, t.values);
    auto out = t.Random<double>(2 * t.Count());
    std::vector<double> expected(2 * t.Count());
    for (int j = 0; j < t.Count(); ++j) {
      std::tie(expected[2 * j], expected[2 * j + 1]) = ref(in.data()[2 * j], in.data()[2 * j + 1]);
    }
    if (t.n > 0) {
      EXPECT_EQ((b.*kernel)(out.data(), in.data(), t.n), 2 * t.n);
    } else {
      (b.*kernel)(out.data(), in.data(), t.n);
    }
    Matches(out.data(), expected, 0, "out");
    (b.*kernel)(in.data(), in.data(), t.n);
    Matches(in.data(), expected, 0, "in place");
    out.GuardsIntact("out");
    in.GuardsIntact("in");
  };
}

// --- The case table -----------------------------------------------------------------------------

const std::map<std::string, KernelCase>& Cases() {
  static const std::map<std::string, KernelCase> cases = [] {
  std::map<std::string, KernelCase> cases = {
      // Eight taps per group in two chains: the sums round in another order.
      {"VecFirAccumulate", {FirAccumulate, Values::Normal, {16, 1e-4, 1e-9}}},
      {"VecAnyAbove", {AnyAbove}},
      {"VecSumToDouble", {SumToDouble}},
      {"VecPeakMagnitude", {PeakMagnitude}},
      {"VecLargest", {Largest, Values::Special, {}}},
      {"VecToggleTopBit", {ToggleTopBit}},
      {"VecToggleTopBitCopy",
       {Unary<float>(&B::VecToggleTopBitCopy, [](float x, float) { return ToggleBits(x); },
                     Fixed()),
        Values::Special}},
      {"VecAbs", {Abs}},
      {"VecSelectSign", {SelectSign}},
      {"VecByteScramble", {ByteScramble}},
      {"VecLinearRamp", {LinearRamp}},
      {"VecRampToLimit", {RampToLimit}},
      {"VecFrac",
       {Unary<float>(&B::VecFrac, [](float x, float) { return x - std::floor(x); }, Fixed()),
        Values::Special}},
      // A ramp in single precision accumulates its rounding along the array, from other
      // starting values in a wider build.
      {"VecAddRamp", {AddRamp, Values::Normal, {4, 3e-4, 1e-9}}},
      {"VecConstMinus",
       {Unary<float>(&B::VecConstMinus, [](float x, float, float c) { return c - x; },
                     RandomScalars<1>())}},
      {"VecClamp",
       {Unary<float>(&B::VecClamp, [](float x, float, float lo, float hi) { return ClampOf(x, lo, hi); },
                     RandomScalars<2>(-1.5f, 1.5f)),
        Values::Special}},
      {"VecLimitSamples", {LimitSamples, Values::Special}},
      // Exact in every build: the floor as std::max chooses it, then the rounded root.
      {"VecSqrtMax",
       {Unary<float>(&B::VecSqrtMax, [](float x, float, float lo) { return std::sqrt(std::max(x, lo)); },
                     RandomScalars<1>(-1.0f, 0.5f)),
        Values::Special,
        {}}},
      {"VecDeinterleave2", {Deinterleave2}},
      {"VecGatherStrided", {StridedCase<false>}},
      {"VecAccumulateStrided", {StridedCase<true>}},
      {"VecDuplicateToPairs", {DuplicateToPairs}},
      {"VecGainRamp", {GainRampCase<false>}},
      {"VecAddScaled",
       {Unary<float>(&B::VecAddScaled, [](float x, float o, float k) { return x * k + o; },
                     RandomScalars<1>())}},
      {"VecAddGainRamp", {GainRampCase<true>}},
      {"VecOffsetScale",
       {Unary<float>(&B::VecOffsetScale, [](float x, float, float off, float s) { return (x + off) * s; },
                     RandomScalars<2>())}},
      {"VecOffsetScaleClamp",
       {Unary<float>(&B::VecOffsetScaleClamp,
                     [](float x, float, float off, float s, float lo, float hi) {
                       return ClampOf((x + off) * s, lo, hi);
                     },
                     RandomScalars<4>()),
        Values::Special}},
      {"VecScaleOffset",
       {Unary<float>(&B::VecScaleOffset, [](float x, float, float s, float off) { return x * s + off; },
                     RandomScalars<2>())}},
      {"VecScaleToPair",
       {PairCase(&B::VecScaleToPair, false, [](float x, float, float k) { return x * k; })}},
      {"VecAddScaledToPair",
       {PairCase(&B::VecAddScaledToPair, true, [](float x, float, float k) { return x * k; })}},
      {"VecMulToPair",
       {PairCase(&B::VecMulToPair, false, [](float x, float y, float) { return y * x; })}},
      {"VecAddMulToPair",
       {PairCase(&B::VecAddMulToPair, true, [](float x, float y, float) { return y * x; })}},
      {"VecMulMulConst",
       {Binary(&B::VecMulMulConst, [](float x, float y, float, float k) { return (x * k) * y; },
               RandomScalars<1>())}},
      {"VecAddMulMulConst",
       {Binary(&B::VecAddMulMulConst,
               [](float x, float y, float o, float k) { return (x * k) * y + o; },
               RandomScalars<1>())}},
      {"VecLinComb",
       {Binary(&B::VecLinComb, [](float x, float y, float, float kx, float ky) { return y * ky + x * kx; },
               RandomScalars<2>())}},
      {"VecLinCombInPlace",
       {Unary<float>(&B::VecLinCombInPlace,
                     [](float x, float o, float kOut, float kIn) { return x * kIn + o * kOut; },
                     RandomScalars<2>())}},
      {"VecMulAdd2", {MulAdd2}},
      {"VecLinCombRamp", {LinCombRamp}},
      {"VecLerp", {Lerp}},
      {"VecComplexMulConj", {ComplexMulConj}},
      {"VecCube", {Unary<float>(&B::VecCube, [](float x, float) { return (x * x) * x; }, Fixed())}},
      {"VecPow4",
       {Unary<float>(&B::VecPow4, [](float x, float) { return (x * x) * (x * x); }, Fixed())}},
      {"VecPowerSpectrum", {PowerSpectrumCase<false>}},
      {"VecPowerSpectrumScaled", {PowerSpectrumCase<true>}},
      {"VecSqrtPositive", {SqrtPositive}},
      {"VecAddInPlace",
       {Unary<float>(&B::VecAddInPlace, [](float x, float o) { return o + x; }, Fixed())}},
      {"VecAccumulateToDouble", {AccumulateToDouble}},
      {"VecMidSideHalf", {TwoOut(&B::VecMidSideHalf, [](float l, float r) {
         return std::pair{(r + l) * 0.5f, (l - r) * 0.5f};
       })}},
      {"VecSumDifference", {TwoOut(&B::VecSumDifference, [](float x, float y) {
         return std::pair{y + x, x - y};
       })}},
      {"VecStereoBalance", {StereoBalance}},
      {"VecStereoBalanceRamp", {StereoBalanceRamp, Values::Normal, kStereoFusedSlack}},
      {"VecStereoBalanceScaled", {StereoBalanceScaled, Values::Normal, kStereoFusedSlack}},
      {"VecStereoBalanceScaledRamp", {StereoBalanceScaledRamp, Values::Normal, kStereoFusedSlack}},
      {"VecStereoWidthBalance", {StereoWidthBalance}},
      {"VecStereoMatrix", {StereoMatrix}},
      {"VecStereoWidth", {StereoWidth}},
      {"VecSwap", {Swap}},
      {"VecMovingAverage", {MovingAverage}},
      {"VecGeometricGain", {GeometricGain}},
      {"VecAddConstProduct",
       {Update(&B::VecAddConstProduct, [](float o, float a, float c) { return o + a * c; },
               RandomScalars<2>())}},
      {"VecSubConstProduct",
       {Update(&B::VecSubConstProduct, [](float o, float a, float c) { return o - a * c; },
               RandomScalars<2>())}},
      {"VecFloorBlend",
       {Update(&B::VecFloorBlend,
               [](float x, float a, float c) { return ((a > x ? a : x) - x) * c + x; },
               RandomScalars<2>())}},
      {"VecCeilBlend",
       {Update(&B::VecCeilBlend,
               [](float x, float a, float c) { return ((a < x ? a : x) - x) * c + x; },
               RandomScalars<2>())}},
      {"VecScaleAround",
       {Unary<float>(&B::VecScaleAround, [](float s, float d, float k) { return (s * d - d) * k + d; },
                     RandomScalars<1>())}},
      {"VecAddScaled3",
       {Unary<float>(&B::VecAddScaled3, [](float x, float o, float k) { return x * k + o; },
                     RandomScalars<1>())}},
      {"VecSubScaled",
       {Unary<float>(&B::VecSubScaled, [](float x, float o, float k) { return o - x * k; },
                     RandomScalars<1>())}},
      {"VecFloorBlend2",
       {Unary<float>(&B::VecFloorBlend2,
                     [](float s, float d, float k) { return ((s > d ? s : d) - d) * k + d; },
                     RandomScalars<1>()),
        Values::Special}},
      {"VecCeilBlend2",
       {Unary<float>(&B::VecCeilBlend2,
                     [](float s, float d, float k) { return ((s < d ? s : d) - d) * k + d; },
                     RandomScalars<1>()),
        Values::Special}},
      {"VecRampD", {RampD}},
      {"VecFracD",
       {Unary<double>(&B::VecFracD, [](double x, double) { return x - std::floor(x); }, Fixed()),
        Values::Special}},
      {"VecClampD",
       {Unary<double>(&B::VecClampD,
                      [](double x, double, double lo, double hi) { return ClampOf(x, lo, hi); },
                      Fixed(-0.75, 1.25)),
        Values::Special}},
      {"VecOffsetScaleD",
       {Unary<double>(&B::VecOffsetScaleD,
                      [](double x, double, double off, double s) { return (x + off) * s; },
                      Fixed(0.3, -1.7))}},
      {"VecScaleOffsetD",
       {Unary<double>(&B::VecScaleOffsetD,
                      [](double x, double, double s, double off) { return x * s + off; },
                      Fixed(-1.7, 0.3))}},
      {"VecNormalizePairs", {PairsD(&B::VecNormalizePairs, [](double re, double im) {
         const double f = 1.0 / std::sqrt(std::max(im * im + re * re, 1e-10));
         return std::pair{re * f, im * f};
       })}},
      {"VecRotatePairs",
       {PairsD(&B::VecRotatePairs, [](double re, double im) { return std::pair{-im, re}; }),
        Values::Special}},
      {"VecCubeD",
       {Unary<double>(&B::VecCubeD, [](double x, double) { return (x * x) * x; }, Fixed())}},
      {"VecPow4D",
       {Unary<double>(&B::VecPow4D, [](double x, double) { return (x * x) * (x * x); }, Fixed())}},
      // The lanes' logarithm and exponential round the exponent, up to about 8.5 here; e^u
      // turns that into a relative difference.
      {"VecExpGainRamp", {ExpGainRamp, Values::Normal, Slack{4, 1e-6, 1e-9, 4e-6}}},
      {"VecExp", {ExpAndLog, Values::Normal, Slack{4, 1e-6, 1e-9, 4e-6}}},
      {"VecLog", {ExpAndLog, Values::Normal, Slack{4, 1e-6, 1e-9, 4e-6}}},
  };
  AddTableCases(cases);
  AddReadCases(cases);
  AddSegmentCases(cases);
  AddCurveCases(cases);
  AddShapeCases(cases);
  AddShaperCases(cases);
  AddFilterCases(cases);
  return cases;
  }();
  return cases;
}

// --- The parameterised test over (kernel, level) ----------------------------------------------

const char* const kKernelNames[] = {
#define LOWDRIFT_VEC_TEST_NAME(slot, name, row, ret, params) #name,
    LOWDRIFT_VEC_KERNELS(LOWDRIFT_VEC_TEST_NAME)
#undef LOWDRIFT_VEC_TEST_NAME
};

bool HasBody(const ZVecKernelBuilds& builds, const std::string& name) {
#define LOWDRIFT_VEC_TEST_HAS(slot, kernel, row, ret, params) \
  if (name == #kernel) return builds.kernel != nullptr;
  LOWDRIFT_VEC_KERNELS(LOWDRIFT_VEC_TEST_HAS)
#undef LOWDRIFT_VEC_TEST_HAS
  return false;
}

struct Level {
  const char* name;
  const ZVecKernelBuilds* builds;
  int processorLevel;  // the least GetProcessorLevel that can run the build
};

const Level kLevels[] = {{"Baseline", &kVecBuildsBaseline, 2},
                         {"Avx2", &kVecBuildsAvx2, 8},
                         {"Avx512", &kVecBuildsAvx512, 9}};

void PrintTo(const Level& level, std::ostream* os) { *os << level.name; }

class VecKernelBodies : public testing::TestWithParam<std::tuple<const char*, Level>> {};

TEST_P(VecKernelBodies, MatchTheScalarReference) {
  const auto& [name, level] = GetParam();
  if (GetProcessorLevel() < level.processorLevel) {
    GTEST_SKIP() << "this processor cannot run the " << level.name << " build";
  }
  if (!HasBody(*level.builds, name)) {
    GTEST_SKIP() << "the " << level.name << " build has no body of its own for " << name;
  }
  const auto found = Cases().find(name);
  ASSERT_NE(found, Cases().end()) << "no test case for " << name;
  const KernelCase& c = found->second;

  // A fixed seed per kernel and build: the same inputs in every run, different ones per case.
  uint32_t seed = 2166136261u;
  for (const char* text : {name, level.name})
    for (const char* p = text; *p != 0; ++p) seed = (seed ^ static_cast<uint8_t>(*p)) * 16777619u;
  SCOPED_TRACE(testing::Message() << "seed " << seed);
  std::mt19937 rng(seed);
  // Every count up to 67 crosses each group and block boundary of every build; a few random
  // sizes up to 4100 run the long loops.
  std::vector<int32_t> lengths = {-3};
  for (int32_t n = 0; n <= 67; ++n) {
    lengths.push_back(n);
  }
  for (int k = 0; k < 3; ++k) {
    lengths.push_back(std::uniform_int_distribution<int32_t>(68, 4100)(rng));
  }
  // The baseline is the reference; a wider build may round differently within its slack.
  const ScopedSlack slack(level.builds == &kVecBuildsBaseline ? Slack{} : c.wider);
  for (int32_t n : lengths) {
    for (int offset = 0; offset < 4; ++offset) {
      SCOPED_TRACE(testing::Message() << "n = " << n << ", offset = " << offset);
      c.run(*level.builds, Trial{n, offset, rng, c.values});
      if (HasFailure()) {
        return;
      }
    }
  }
}

TEST(VecKernelBodies, EveryKernelHasATestCase) {
  for (const char* name : kKernelNames) {
    EXPECT_TRUE(Cases().count(name)) << name;
  }
  EXPECT_EQ(Cases().size(), std::size(kKernelNames));
}

std::string ParamName(const testing::TestParamInfo<VecKernelBodies::ParamType>& info) {
  return std::string(std::get<0>(info.param)) + "_" + std::get<1>(info.param).name;
}

INSTANTIATE_TEST_SUITE_P(AllLevels, VecKernelBodies,
                         testing::Combine(testing::ValuesIn(kKernelNames),
                                          testing::ValuesIn(kLevels)),
                         ParamName);

}  // namespace
