#include <emmintrin.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "tests/dsp/VecKernelCases.h"

// References of the fractional-position reads: Catmull-Rom through four taps of a source whose
// reads are clamped to its first and last sample. The source is held in storage of exactly its
// length, so AddressSanitizer sees any read outside it.
namespace vectest {

namespace {

using B = ZVecKernelBuilds;

float Tap(const std::vector<float>& s, int64_t k) {
  return s[std::clamp<int64_t>(k, 0, static_cast<int64_t>(s.size()) - 1)];
}

// y0 + t·((y1 - ym1)/2 + t·((2·y1 + ym1 - 2.5·y0 - y2/2) + t·(3·(y0 - y1) + y2 - ym1)/2)).
float CubicRead(const std::vector<float>& s, int64_t k, float t) {
  const float ym1 = Tap(s, k - 1), y0 = Tap(s, k), y1 = Tap(s, k + 1), y2 = Tap(s, k + 2);
  return ((y1 * 2.0f + ym1 + (y0 * -5.0f - y2 + (y2 - ym1 + (y0 - y1) * 3.0f) * t) * 0.5f) * t +
          (y1 - ym1) * 0.5f) * t + y0;
}

std::vector<float> Source(const Trial& t) {
  std::vector<float> s(std::uniform_int_distribution<int>(0, 40)(t.rng));
  for (float& v : s) {
    v = std::uniform_real_distribution<float>(-1, 1)(t.rng);
  }
  return s;
}

// Positions inside the source, a little beyond both ends, and special values.
Guarded<float> Positions(const Trial& t, size_t length) {
  Guarded<float> p(t.n, t.offset);
  for (int i = 0; i < t.Count(); ++i) {
    p.data()[i] = i % 9 == 4 ? SpecialValue<float>(t.rng)
                             : std::uniform_real_distribution<float>(-3.0f, length + 3.0f)(t.rng);
  }
  return p;
}

template <bool kCubic>
void ReadCase(const B& b, const Trial& t) {
  const std::vector<float> src = Source(t);
  const auto p = Positions(t, src.size());
  auto out = t.Random<float>(t.n);
  std::vector<float> expected(t.Count());
  for (int i = 0; i < t.Count(); ++i) {
    const int32_t k = _mm_cvttss_si32(_mm_set_ss(p.data()[i]));
    const float f = p.data()[i] - static_cast<float>(k);
    if (src.empty()) {
      expected[i] = 0.0f;
    } else if (kCubic) {
      expected[i] = CubicRead(src, k, f);
    } else {
      expected[i] = (Tap(src, int64_t{k} + 1) - Tap(src, k)) * f + Tap(src, k);
    }
  }
  const auto length = static_cast<int32_t>(src.size());
  if constexpr (kCubic) {
    b.VecReadCubic(out.data(), t.n, src.data(), length, p.data(), t.n % 2 == 0);
  } else {
    b.VecReadLinear(out.data(), t.n, src.data(), length, p.data());
  }
  // A position beyond the 32-bit integer range has no meaningful value (its fraction is huge):
  // any value will do, as long as the reads stay inside the source.
  for (int i = 0; i < t.Count(); ++i) {
    if (!(std::fabs(p.data()[i]) < 0x1p31f)) {
      expected[i] = out.data()[i];
    }
  }
  Matches(out.data(), expected, 0, "out");
  out.GuardsIntact("out");
}

void FixedPositions(const B& b, const Trial& t) {
  const int64_t start = std::uniform_int_distribution<int64_t>(-(int64_t{1} << 34), 1 << 20)(t.rng);
  const int64_t step = std::uniform_int_distribution<int64_t>(-(int64_t{1} << 31), int64_t{1} << 33)(t.rng);
  const int64_t limit = start + step * std::uniform_int_distribution<int>(0, 5000)(t.rng);
  Guarded<int64_t> pos(t.n, t.offset);
  std::vector<int64_t> expected;
  int32_t expectedCount = t.n;
  int64_t p = start;
  for (int32_t i = 0; i < t.n; ++i) {
    expected.push_back(p);
    p += step;
    if (p > limit) {
      expectedCount = i;
      break;
    }
  }
  int32_t count = -99;
  EXPECT_EQ(b.VecFixedPositions(pos.data(), t.n, start, step, limit, &count), p);
  EXPECT_EQ(count, expectedCount);
  EXPECT_TRUE(std::equal(expected.begin(), expected.end(), pos.data()));
}

// Forward and backward steps; positions past the valid count are zeros. The last move starts at
// the lowest whole position with a step of half the 64-bit range, so the positions alternate
// between -2^31 and 0 and every one stays valid: groups of lanes whose ends lie 2^31 apart.
// Positions advance in wrapping arithmetic, as the kernel's do.
void ResampleCase(const B& b, const Trial& t) {
  const std::pair<double, double> moves[] = {{t.Scalar(-1.0f, 3.0f), 1.0},
                                             {t.Scalar(-1.0f, 3.0f), 0.37},
                                             {t.Scalar(-1.0f, 3.0f), 2.5},
                                             {t.Scalar(-1.0f, 3.0f), -0.6},
                                             {-0x1p31, -0x1p31}};
  for (const auto& [start, step] : moves) {
    const std::vector<float> src = Source(t);
    auto out = t.Random<float>(t.n);
    std::vector<float> expected(t.Count(), 0.0f);
    int64_t p = static_cast<int64_t>(start * 0x1p32);
    const int64_t step64 = static_cast<int64_t>(step * 0x1p32);
    const int64_t limit = static_cast<int64_t>(src.size() * 0x1p32);
    for (int32_t i = 0; i < t.n; ++i) {
      const int64_t at = p;
      p = static_cast<int64_t>(static_cast<uint64_t>(p) + static_cast<uint64_t>(step64));
      if (p > limit) {
        break;
      }
      const float f = static_cast<float>(static_cast<double>(static_cast<uint32_t>(at)) * 0x1p-32);
      expected[i] = src.empty() ? 0.0f : CubicRead(src, at >> 32, f);
    }
    b.VecReadCubicPhase32(out.data(), t.n, src.data(), static_cast<int32_t>(src.size()), start,
                          step);
    Matches(out.data(), expected, 0, "out");
    out.GuardsIntact("out");
  }
}

}  // namespace

void AddReadCases(std::map<std::string, KernelCase>& cases) {
  cases.insert({
      {"VecFixedPositions", {FixedPositions}},
      {"VecReadLinear", {ReadCase<false>}},
      // The wider build groups the cubic otherwise, fused; fractions beyond the ends reach 3.
      {"VecReadCubic", {ReadCase<true>, Values::Normal, Slack{8, 1e-5, 1e-9}}},
      {"VecReadCubicPhase32", {ResampleCase, Values::Normal, Slack{8, 1e-5, 1e-9}}},
  });
}

}  // namespace vectest
