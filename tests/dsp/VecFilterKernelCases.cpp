#include <cmath>
#include <algorithm>
#include <bit>
#include <cstring>

#include "dsp/filters/ZFilter.h"
#include "dsp/filters/ZFilterPairRooms.h"
#include "tests/dsp/VecKernelCases.h"

// References of the recursive filter kernels: each recursion written out plainly in double
// precision, a fourth-order section checked against its two factors run in turn, the block
// tables checked by predicting a group of four outputs, and every kernel checked to give the
// same output in two calls as in one.
namespace vectest {

namespace {

using B = ZVecKernelBuilds;

// A stable section with random zeros: poles at radius 0.3..0.95.
ZFilter RandomSection(const Trial& t) {
  ZFilter s;
  const double r = t.Scalar(0.3f, 0.95f);
  const double theta = t.Scalar(0.0f, 3.1f);
  s.fb1 = 2.0 * r * std::cos(theta);
  s.fb2 = -r * r;
  s.b0 = t.Scalar(-1, 1), s.b1 = t.Scalar(-1, 1), s.b2 = t.Scalar(-1, 1);
  s.allowPairing = true;
  return s;
}

// Plain second-order recursion, the history blended by feedback (identity when plain); every
// output limited to ±100000, which a chain of resonant random sections can reach.
template <typename Feedback>
std::vector<double> Recurse(const ZFilter& s, ZFilterState st, const std::vector<double>& x,
                            Feedback fed) {
  std::vector<double> y(x.size());
  for (size_t i = 0; i < x.size(); ++i) {
    y[i] = std::clamp(s.b0 * x[i] + s.b1 * st.x1 + s.b2 * st.x2 + s.fb1 * st.y1 + s.fb2 * st.y2,
                      -100000.0, 100000.0);
    st = {fed(y[i]), x[i], st.y1, st.x1};
  }
  return y;
}
std::vector<double> Recurse(const ZFilter& s, const std::vector<double>& x) {
  return Recurse(s, ZFilterState{}, x, [](double y) { return y; });
}

// The saturation: an odd polynomial close to tanh below 2.65 (its values are checked in the
// worked examples), rising linearly above it.
double Shape(double u) {
  const double t = std::fabs(u);
  const double p = t < 2.65 ? 0.9987566805102688 * t + 0.04239076087833382 * std::pow(t, 2) -
                                  0.5168815521901706 * std::pow(t, 3) +
                                  0.3059115174837643 * std::pow(t, 4) -
                                  0.07531478194505326 * std::pow(t, 5) +
                                  0.006991251452063807 * std::pow(t, 6)
                            : 0.016643047382363805 * t + 0.9461024711289657;
  return std::copysign(p, u);
}

template <typename T>
std::vector<double> Widen(const Guarded<T>& g, int32_t n) {
  return std::vector<double>(g.data(), g.data() + n);
}

template <typename T>
std::vector<T> Narrow(const std::vector<double>& v) {
  return std::vector<T>(v.begin(), v.end());
}

// Runs body(in, out, count) once over the trial's count and again in two calls split at a
// random point; both must write the same output (within ulps or the absolute tolerance, where
// the split moves samples between paths that round differently).
template <typename T, typename Body, typename Reset>
std::vector<T> OnceAndSplit(const Trial& t, Guarded<T>& in, Guarded<T>& out, Body body,
                            Reset reset, uint64_t ulps = 0, T tolerance = T(0)) {
  reset();
  body(in.data(), out.data(), t.n);
  const std::vector<T> once = out.Copy();
  reset();
  const int32_t cut = t.Count() > 0 ? std::uniform_int_distribution<int32_t>(0, t.n)(t.rng) : 0;
  body(in.data(), out.data(), cut);
  body(in.data() + cut, out.data() + cut, t.Count() - cut);
  Matches(out.data(), once, ulps, "split", tolerance);
  EXPECT_TRUE(in.GuardsIntact("in") && out.GuardsIntact("out"));
  return once;
}

template <typename T, typename Pointer>
Case SectionCase(Kernel<Pointer> kernel, bool softClip) {
  return [=](const B& b, const Trial& t) {
    const ZFilter s = RandomSection(t);
    ZFilter section = s;
    const double k = softClip ? t.Scalar(0, 1) : 0.0;
    auto in = t.Random<T>(t.n);
    auto out = t.Random<T>(t.n);
    ZFilterState st;
    const auto got = OnceAndSplit<T>(
        t, in, out,
        [&](const T* x, T* y, int32_t n) {
          if constexpr (std::is_same_v<Pointer, decltype(B::VecBiquadSoftClip2)>) {
            (b.*kernel)(&section, &st, x, y, n, k);
          } else {
            (b.*kernel)(&section, &st, x, y, n);
          }
        },
        [&] { st = {}; });
    const auto fed = [k](double y) { return y + k * (Shape(y) - y); };
    const auto expected = Recurse(s, ZFilterState{}, Widen(in, t.Count()), fed);
    Matches(got.data(), Narrow<T>(expected), 0, "out", T(1e-9));
  };
}

template <typename Pointer>
Case StateVariableCase(Kernel<Pointer> kernel, bool softClip) {
  return [=](const B& b, const Trial& t) {
    ZStateVariableFilter f;
    f.Setup(static_cast<int32_t>(t.Scalar(0, 5)), t.Scalar(-12, 12), t.Scalar(50, 15000),
            48000.0, t.Scalar(0.3f, 4.0f));
    const double k = softClip ? t.Scalar(0, 1) : 0.0;
    auto in = t.Random<float>(t.n);
    auto out = t.Random<float>(t.n);
    ZStateVariableFilterState st;
    const auto got = OnceAndSplit<float>(
        t, in, out,
        [&](const float* x, float* y, int32_t n) {
          if constexpr (std::is_same_v<Pointer, decltype(B::VecStateVariableFilterSoftClip)>) {
            (b.*kernel)(&f, &st, x, y, n, k);
          } else {
            (b.*kernel)(&f, &st, x, y, n);
          }
        },
        [&] { st = {}; });
    // Reference: the trapezoidal integrators written as band and low outputs, the input
    // difference and the output each blended towards their saturation by k.
    const auto blend = [k](double v) { return v + k * (Shape(v) - v); };
    double ic1 = 0.0, ic2 = 0.0;
    std::vector<float> expected(t.Count());
    for (int32_t i = 0; i < t.Count(); ++i) {
      const double x = in.data()[i];
      const double d = blend(x - ic2);
      const double band = f.a1 * ic1 + f.a2 * d;
      const double low = ic2 + f.a2 * ic1 + f.a3 * d;
      ic1 = 2.0 * band - ic1;
      ic2 = 2.0 * low - ic2;
      expected[i] = static_cast<float>(blend(f.m0 * x + f.m1 * band + f.m2 * low));
    }
    Matches(got.data(), expected, 4, "out", 1e-5f);
  };
}

void OnePoleCase(const B& b, const Trial& t) {
  const double gain = t.Scalar(0, 1), pole = t.Scalar(-0.99f, 0.99f), y0 = t.Scalar(-1, 1);
  auto in = t.Random<float>(t.n);
  auto out = t.Random<float>(t.n);
  const double last = b.VecOnePole(out.data(), in.data(), t.n, gain, pole, y0);
  std::vector<float> expected(t.Count());
  double y = y0;
  for (int32_t i = 0; i < t.Count(); ++i) {
    expected[i] = static_cast<float>(y = pole * y + gain * in.data()[i]);
  }
  Matches(out.data(), expected, 0, "out");
  Matches(last, y, 0, "returned y");
  EXPECT_TRUE(out.GuardsIntact("out"));
}

// The product of two sections run as one recursion equals running them in turn.
void FourthOrderCase(const B& b, const Trial& t) {
  const ZFilter first = RandomSection(t), second = RandomSection(t);
  ZFilterPair pair;
  b.VecMultiplySections(&pair, &first, &second);
  EXPECT_TRUE(pair.dirty);
  auto in = t.Random<double>(t.n);
  auto data = t.Random<double>(t.n);
  ZFilterState4 st;
  const auto got = OnceAndSplit<double>(
      t, in, data,
      [&](const double* x, double* y, int32_t n) {
        std::copy(x, x + std::max(n, 0), y);
        b.VecFourthOrderSection(&pair, &st, y, n);
      },
      [&] { st = {}; });
  const auto expected = Recurse(second, Recurse(first, Widen(in, t.Count())));
  Matches(got.data(), expected, 0, "data", 1e-9);
}

// A group of four outputs predicted from a block table equals the recursion's.
void SectionTableCase(const B& b, const Trial& t) {
  ZFilter s = RandomSection(t);
  s.dirty = true;
  b.VecPrepareSection(&s);
  ASSERT_EQ(s.kernelTablePtr, s.kernelTable);
  EXPECT_FALSE(s.dirty);
  const double* e = s.kernelTablePtr;
  const ZFilterState st{t.Scalar(-1, 1), t.Scalar(-1, 1), t.Scalar(-1, 1), t.Scalar(-1, 1)};
  const std::vector<double> x{t.Scalar(-1, 1), t.Scalar(-1, 1), t.Scalar(-1, 1),
                              t.Scalar(-1, 1)};
  const auto y = Recurse(s, st, x, [](double v) { return v; });
  for (int k = 0; k < 4; ++k) {
    double v = e[k] * st.y2 + e[4 + k] * st.y1;
    for (int j = 0; j < 4; ++j) {
      const double xm1 = j >= 1 ? x[j - 1] : st.x1;
      const double xm2 = j >= 2 ? x[j - 2] : (j == 1 ? st.x1 : st.x2);
      v += e[8 + 4 * j + k] * (s.b0 * x[j] + s.b1 * xm1 + s.b2 * xm2);
    }
    EXPECT_NEAR(v, y[k], 1e-12) << "k = " << k;
  }
}

void PairTableCase(const B& b, const Trial& t) {
  const ZFilter first = RandomSection(t), second = RandomSection(t);
  ZFilterPair pair;
  b.VecMultiplySections(&pair, &first, &second);
  b.VecPrepareSection4(&pair);
  ASSERT_EQ(pair.kernelTablePtr, pair.kernelTable);
  EXPECT_FALSE(pair.dirty);
  ZFilterState4 st{t.Scalar(-1, 1), t.Scalar(-1, 1), t.Scalar(-1, 1), t.Scalar(-1, 1),
                   t.Scalar(-1, 1), t.Scalar(-1, 1), t.Scalar(-1, 1), t.Scalar(-1, 1)};
  const double inputs[12] = {st.x1, st.x2, st.x3, st.x4, t.Scalar(-1, 1), t.Scalar(-1, 1),
                             t.Scalar(-1, 1), t.Scalar(-1, 1), st.y1, st.y2, st.y3, st.y4};
  double y[4] = {inputs[4], inputs[5], inputs[6], inputs[7]};
  b.VecFourthOrderSection(&pair, &st, y, 4);
  for (int k = 0; k < 4; ++k) {
    double v = 0.0;
    for (int j = 0; j < 12; ++j) {
      v += pair.kernelTablePtr[4 * j + k] * inputs[j];
    }
    EXPECT_NEAR(v, y[k], 1e-11) << "k = " << k;
  }
}

// Cascades: against the sections run in turn in double precision (float between groups of
// four in the per-sample tail, hence the tolerance).
template <typename Run>
Case CascadeCase(Run run) {
  return [=](const B& b, const Trial& t) {
    const int32_t d = static_cast<int32_t>(t.Scalar(0, 6.99f));
    const bool pairing = t.Scalar(0, 1) < 0.5f;
    std::vector<ZFilter> sections;
    for (int32_t i = 0; i < d; ++i) {
      sections.push_back(RandomSection(t));
    }
    ZFilterPairRooms rooms;
    rooms.Lend(sections.data(), d);
    std::vector<ZFilterState> states(d);
    auto in = t.Random<float>(t.n);
    auto out = t.Random<float>(t.n);
    std::vector<double> v = Widen(in, t.Count());
    double peak = 1.0;
    for (const ZFilter& s : sections) {
      v = Recurse(s, v);
    }
    for (double x : v) {
      peak = std::max(peak, std::fabs(x));
    }
    // Beyond four sections the per-sample tail rounds to float between groups, and a resonant
    // random section amplifies that rounding: the bound scales with the block's level.
    const float tolerance = d > 4 ? static_cast<float>(1e-4 * peak) : 1e-5f;
    const auto got = OnceAndSplit<float>(
        t, in, out,
        [&](const float* x, float* y, int32_t n) { run(b, sections, states, x, y, n, pairing); },
        [&] { std::fill(states.begin(), states.end(), ZFilterState{}); }, d > 4 ? 64 : 0,
        d > 4 ? tolerance : 0.0f);
    Matches(got.data(), Narrow<float>(v), 64, "out", tolerance);
  };
}

// The channels' cascades: each channel, in place or not, with the bits and states that the
// same build's one-channel cascade gives it alone.
void ChannelCascadeCase(const B& b, const Trial& t) {
  const int32_t d = static_cast<int32_t>(t.Scalar(0, 6.99f));
  const int32_t channels = static_cast<int32_t>(t.Scalar(1, 5.99f));
  const bool pairing = t.Scalar(0, 1) < 0.5f;
  std::vector<ZFilter> sections;
  for (int32_t i = 0; i < d; ++i) {
    sections.push_back(RandomSection(t));
  }
  std::vector<ZFilter> alone = sections;
  ZFilterPairRooms rooms, aloneRooms;
  rooms.Lend(sections.data(), d);
  aloneRooms.Lend(alone.data(), d);
  std::vector<std::vector<ZFilterState>> states(static_cast<size_t>(channels));
  std::vector<Guarded<float>> in, out;
  std::vector<const float*> from;
  std::vector<float*> to;
  for (int32_t c = 0; c < channels; ++c) {
    for (int32_t i = 0; i < d; ++i) {
      states[c].push_back({t.Scalar(-1, 1), t.Scalar(-1, 1), t.Scalar(-1, 1), t.Scalar(-1, 1)});
    }
    in.push_back(t.Random<float>(t.n));
    out.push_back(t.Random<float>(t.n));
  }
  std::vector<std::vector<ZFilterState>> expectedStates = states;
  std::vector<std::vector<float>> expected, inputs;
  std::vector<ZFilterState*> stateRows;
  for (int32_t c = 0; c < channels; ++c) {
    // Odd channels in place.
    const bool inPlace = c % 2 == 1;
    inputs.push_back(in[c].Copy());
    std::vector<float> y = in[c].Copy();
    b.VecProcessFloatAsDouble(alone.data(), expectedStates[c].data(), d, y.data(), y.data(), t.n,
                              pairing);
    expected.push_back(y);
    from.push_back(in[c].data());
    to.push_back(inPlace ? in[c].data() : out[c].data());
    stateRows.push_back(states[c].data());
  }
  b.VecProcessChannelsAsDouble(sections.data(), stateRows.data(), d, from.data(), to.data(),
                               channels, t.n, pairing);
  for (int32_t c = 0; c < channels; ++c) {
    SCOPED_TRACE(testing::Message() << "channel " << c << " of " << channels << ", d = " << d);
    for (int32_t i = 0; i < t.Count(); ++i) {
      ASSERT_EQ(std::bit_cast<uint32_t>(to[c][i]), std::bit_cast<uint32_t>(expected[c][i]))
          << "out[" << i << "]";
      // An input read out of place stays as it was.
      if (to[c] != from[c]) {
        ASSERT_EQ(std::bit_cast<uint32_t>(from[c][i]), std::bit_cast<uint32_t>(inputs[c][i]))
            << "in[" << i << "]";
      }
    }
    for (int32_t i = 0; i < d; ++i) {
      const ZFilterState& got = states[c][i];
      const ZFilterState& want = expectedStates[c][i];
      EXPECT_TRUE(std::memcmp(&got, &want, sizeof got) == 0) << "state " << i;
    }
    EXPECT_TRUE(in[c].GuardsIntact("in"));
    EXPECT_TRUE(out[c].GuardsIntact("out"));
  }
}

}  // namespace

// A wider build's block recursion sums a group's terms through the unrolled table in another
// order, and a resonant section carries that rounding on over thousands of samples: far below
// what a wrong weight or history gives, which is of the signal's own size.
constexpr Slack kBlockRecursionSlack = {4, 1e-6, 1e-6, 1e-8};

void AddFilterCases(std::map<std::string, KernelCase>& cases) {
  cases.insert({
      {"VecBiquadDouble",
       {SectionCase<double>(&B::VecBiquadDouble, false), Values::Normal, kBlockRecursionSlack}},
      {"VecBiquad", {SectionCase<float>(&B::VecBiquad, false)}},
      {"VecBiquadSoftClip2", {SectionCase<float>(&B::VecBiquadSoftClip2, true)}},
      {"VecStateVariableFilter", {StateVariableCase(&B::VecStateVariableFilter, false)}},
      {"VecStateVariableFilterSoftClip",
       {StateVariableCase(&B::VecStateVariableFilterSoftClip, true)}},
      {"VecOnePole", {OnePoleCase}},
      {"VecFourthOrderSection", {FourthOrderCase, Values::Normal, kBlockRecursionSlack}},
      {"VecMultiplySections", {FourthOrderCase, Values::Normal, kBlockRecursionSlack}},
      {"VecPrepareSection", {SectionTableCase}},
      {"VecPrepareSection4", {PairTableCase}},
      {"VecProcessFloatAsDouble",
       {CascadeCase([](const B& b, std::vector<ZFilter>& s, std::vector<ZFilterState>& st,
                       const float* x, float* y, int32_t n, bool p) {
         b.VecProcessFloatAsDouble(s.data(), st.data(), static_cast<int32_t>(s.size()), x, y, n,
                                   p);
       })}},
      {"VecProcessFloatAsDouble2",
       {CascadeCase([](const B& b, std::vector<ZFilter>& s, std::vector<ZFilterState>& st,
                       const float* x, float* y, int32_t n, bool p) {
         std::vector<ZFilter*> sp;
         std::vector<ZFilterState*> stp;
         for (size_t i = 0; i < s.size(); ++i) {
           sp.push_back(&s[i]);
           stp.push_back(&st[i]);
         }
         b.VecProcessFloatAsDouble2(sp.data(), stp.data(), static_cast<int32_t>(s.size()), x, y,
                                    n, p);
       })}},
      {"VecProcessChannelsAsDouble", {ChannelCascadeCase}},
  });
}

}  // namespace vectest
