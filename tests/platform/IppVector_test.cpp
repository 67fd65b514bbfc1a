#include "platform/ipp/IppVector.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <numbers>
#include <vector>

#include "platform/ipp/IppComplexBodies.h"
#include "platform/ipp/IppMagnitudeLoop.h"
#include "platform/ipp/IppMaxLoop.h"
#include "platform/ipp/IppMemory.h"
#include "platform/ipp/IppWindow.h"

namespace {

// Lengths around the vector widths, and a guard word after every buffer.
const int kLengths[] = {0, 1, 3, 4, 5, 7, 8, 9, 15, 16, 17, 33, 100};
constexpr float kGuard = 12345.0f;

struct Guarded {
  std::vector<float> storage;
  explicit Guarded(int n, float fill = 0.0f) : storage(n + 1, fill) { storage[n] = kGuard; }
  float* data() { return storage.data(); }
  bool GuardIntact() const { return storage.back() == kGuard; }
};

float Ramp(int i) { return 0.25f * static_cast<float>(i % 11) - 1.0f; }

TEST(IppVector, ElementWiseOperationsMatchTheirFormula) {
  for (int n : kLengths) {
    SCOPED_TRACE(::testing::Message() << "length " << n);
    Guarded a(n), b(n), c(n);
    for (int i = 0; i < n; ++i) {
      a.storage[i] = Ramp(i);
      b.storage[i] = Ramp(i + 3);
    }
    ipp::Copy(a.data(), c.data(), n);
    ipp::Mul(b.data(), c.data(), n);
    for (int i = 0; i < n; ++i) ASSERT_EQ(c.storage[i], Ramp(i) * Ramp(i + 3));
    ipp::Add(a.data(), c.data(), n);
    ipp::MulC(2.0f, c.data(), n);
    for (int i = 0; i < n; ++i) ASSERT_EQ(c.storage[i], 2.0f * (Ramp(i) * Ramp(i + 3) + Ramp(i)));
    ipp::Mul(a.data(), b.data(), c.data(), n);
    for (int i = 0; i < n; ++i) ASSERT_EQ(c.storage[i], Ramp(i) * Ramp(i + 3));
    ipp::Sqr(c.data(), n);
    for (int i = 0; i < n; ++i) {
      const float product = Ramp(i) * Ramp(i + 3);
      ASSERT_EQ(c.storage[i], product * product);
    }
    ipp::Copy(a.data(), c.data(), n);
    ipp::Exp(c.data(), n);
    for (int i = 0; i < n; ++i) {
      const double e = std::exp(double(Ramp(i)));
      ASSERT_NEAR(c.storage[i], e, 1e-6 * e);
    }
    ipp::Set(0.5f, c.data(), n);
    for (int i = 0; i < n; ++i) ASSERT_EQ(c.storage[i], 0.5f);
    ipp::Zero(c.data(), n);
    for (int i = 0; i < n; ++i) ASSERT_EQ(c.storage[i], 0.0f);
    EXPECT_TRUE(a.GuardIntact() && b.GuardIntact() && c.GuardIntact());
  }
}

TEST(IppVector, ReductionsAndComplexPairs) {
  const float values[] = {1.0f, -2.0f, 3.0f, 5.0f, 5.0f, -7.0f};
  EXPECT_EQ(ipp::Sum(values, 6), 5.0f);
  EXPECT_EQ(ipp::DotProduct(values, values, 6), 113.0f);
  int index = 0;
  EXPECT_EQ(ipp::Max(values, 6, &index), 5.0f);
  EXPECT_EQ(index, 3);  // the first of equal maxima
  EXPECT_EQ(ipp::Max(values, 0, &index), std::numeric_limits<float>::lowest());
  EXPECT_EQ(index, -1);
  EXPECT_EQ(ipp::MaxAbs(values, 6), 7.0f);
  EXPECT_EQ(ipp::MaxAbs(values, 0), 0.0f);

  const float pairs[] = {3.0f, 4.0f, 0.0f, -2.0f, -1.0f, 0.0f};
  float magnitude[3], phase[3];
  ipp::Magnitude(pairs, magnitude, 3);
  ipp::Phase(pairs, phase, 3);
  EXPECT_FLOAT_EQ(magnitude[0], 5.0f);
  EXPECT_FLOAT_EQ(magnitude[1], 2.0f);
  EXPECT_FLOAT_EQ(phase[1], static_cast<float>(-std::numbers::pi / 2));
  EXPECT_FLOAT_EQ(phase[2], static_cast<float>(std::numbers::pi));
}

// The vector paths against the scalar rules: every octant, both zeros, and lengths that end
// inside a vector.
TEST(IppVector, PhaseFollowsTheLibraryToTwoUnitsInTheLastPlace) {
  std::vector<float> pairs;
  for (const float re : {0.0f, -0.0f, 1.0f, -1.0f, 3.0f, -0.25f, 1e-30f, -7e20f})
    for (const float im : {0.0f, -0.0f, 1.0f, -1.0f, 0.4142f, -5.0f, 1e-30f, 7e20f}) {
      pairs.push_back(re);
      pairs.push_back(im);
    }
  for (int k = 0; k < 1000; ++k) {
    pairs.push_back(std::cos(0.00731f * k) * (1.0f + k));
    pairs.push_back(std::sin(0.00731f * k) * (1.0f + k));
  }
  const int n = static_cast<int>(pairs.size() / 2) - 1;
  std::vector<float> phase(static_cast<size_t>(n));
  ipp::Phase(pairs.data(), phase.data(), n);
  for (int i = 0; i < n; ++i) {
    const float expected = std::atan2(pairs[2 * i + 1], pairs[2 * i]);
    SCOPED_TRACE(testing::Message() << "re " << pairs[2 * i] << ", im " << pairs[2 * i + 1]);
    EXPECT_EQ(std::signbit(phase[i]), std::signbit(expected));
    EXPECT_NEAR(phase[i], expected, 2.0f * std::numeric_limits<float>::epsilon() *
                                        std::max(std::fabs(expected), 1e-30f));
  }

  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float special[] = {inf, inf, -inf, 1.0f, 1.0f, nan, 2.0f, 2.0f};
  float out[4];
  ipp::Phase(special, out, 4);
  EXPECT_FLOAT_EQ(out[0], static_cast<float>(std::numbers::pi / 4));
  EXPECT_FLOAT_EQ(out[1], static_cast<float>(std::numbers::pi));
  EXPECT_TRUE(std::isnan(out[2]));
  EXPECT_FLOAT_EQ(out[3], static_cast<float>(std::numbers::pi / 4));
}

// Each group of four pairs gets the same bits whether it is run alone, inside a wider step or
// after a group that is not finite, which hands the rest to the library one pair at a time.
TEST(IppVector, PhaseGroupsOfFourGiveTheSameBitsOnEveryPath) {
  constexpr int kPairs = 61;
  std::vector<float> pairs(2 * kPairs);
  for (int k = 0; k < kPairs; ++k) {
    pairs[2 * k] = std::cos(0.377f * k) * (0.5f + k);
    pairs[2 * k + 1] = std::sin(0.377f * k) * (0.5f + k);
  }
  std::vector<float> whole(kPairs);
  ipp::Phase(pairs.data(), whole.data(), kPairs);
  const auto bits = [](float x) { return std::bit_cast<uint32_t>(x); };
  for (int from = 0; from + 4 <= kPairs; from += 4) {
    float group[4];
    ipp::Phase(pairs.data() + 2 * from, group, 4);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(bits(group[i]), bits(whole[from + i])) << from + i;
  }
  // A NaN in the second half of a group of eight: the first half stays on the lanes.
  pairs[2 * 13 + 1] = std::numeric_limits<float>::quiet_NaN();
  std::vector<float> broken(kPairs);
  ipp::Phase(pairs.data(), broken.data(), kPairs);
  for (int i = 0; i < kPairs; ++i) {
    const float library = std::atan2(pairs[2 * i + 1], pairs[2 * i]);
    const float expected = i < 12 ? whole[i] : library;
    if (std::isnan(expected)) {
      EXPECT_TRUE(std::isnan(broken[i])) << i;
    } else {
      EXPECT_EQ(bits(broken[i]), bits(expected)) << i;
    }
  }
}

using MaxBody = float (*)(const float*, int, int*) noexcept;

// The public call and each level's body; the wide one only where this processor runs it.
std::vector<MaxBody> MaxBodies() {
  std::vector<MaxBody> bodies = {&ipp::Max, &ipp::baseline::Max};
  if (ipp::avx2::Usable()) bodies.push_back(&ipp::avx2::Max);
  return bodies;
}

TEST(IppVector, MaxPassesOverNaNsAndKeepsTheFirstOfEqualValues) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    std::vector<float> values;
    float max;
    int index;
  };
  const Case cases[] = {
      {{1, 2, 3, 4, 5, 6, 7, 8, 9}, 9, 8},
      {{9, nan, 3, 4, 5, 6, 7, nan, 9}, 9, 0},
      {{-0.0f, 0.0f, -1, -2, -3, 0.0f}, -0.0f, 0},
      {{nan, 50, 60, 70, 80}, nan, 0},
      {{-5, -4, nan, -3, -3, -9, -3}, -3, 3},
      // Long enough for the chains of lanes: the maximum in a later chain and again after it,
      // signed zeros in different chains, the maximum in the tail.
      {[nan] {
         std::vector<float> v(37);
         for (int i = 0; i < 37; ++i) v[i] = -static_cast<float>(i);
         v[3] = v[35] = nan;
         v[22] = v[30] = 100.0f;
         return v;
       }(),
       100, 22},
      {[] {
         std::vector<float> v(20, -1.0f);
         v[9] = 0.0f;
         v[17] = -0.0f;
         return v;
       }(),
       0.0f, 9},
      {[] {
         std::vector<float> v(19, 1.0f);
         v[18] = 2.0f;
         return v;
       }(),
       2, 18},
  };
  for (const MaxBody body : MaxBodies()) {
    for (const Case& c : cases) {
      int index = -2;
      const float max = body(c.values.data(), static_cast<int>(c.values.size()), &index);
      EXPECT_EQ(index, c.index);
      if (std::isnan(c.max)) {
        EXPECT_TRUE(std::isnan(max));
      } else {
        EXPECT_EQ(max, c.max);
        EXPECT_EQ(std::signbit(max), std::signbit(c.max));
      }
    }
  }
}

// The wide body against the baseline on data with repeats, signed zeros and NaNs, at lengths
// around its chains and at every offset from alignment.
TEST(IppVector, Avx2MaxEqualsTheBaselineBitForBitWithAndWithoutTheIndex) {
  if (!ipp::avx2::Usable()) GTEST_SKIP() << "this processor does not run the AVX2 level";
  // A -0 first and a +0 in the lane that folds over it: the value is the first occurrence's.
  const float zeros[] = {-1.0f, -0.0f, -5.0f, -5.0f, -5.0f, 0.0f, -5.0f, -5.0f};
  for (auto* max : {&ipp::avx2::Max, &ipp::baseline::Max})
    EXPECT_TRUE(std::signbit(max(zeros, 8, nullptr)));
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float pool[] = {-0.0f, 0.0f, 1.0f, -3.0f, 7.5f, 7.5f, nan, -1e30f};
  uint32_t seed = 1;
  for (int len : {1, 2, 7, 8, 9, 15, 31, 32, 33, 63, 64, 65, 100, 2049}) {
    for (int offset = 0; offset < 8; ++offset) {
      for (int trial = 0; trial < 8; ++trial) {
        std::vector<float> v(len + offset);
        for (float& x : v) {
          seed = seed * 1664525u + 1013904223u;
          x = pool[seed >> 29];
        }
        // Most trials start with a number, as a leading NaN ends the scan at once.
        if (trial > 0 && std::isnan(v[offset])) v[offset] = -5.0f;
        int wideIndex = -2, baseIndex = -3;
        const float wide = ipp::avx2::Max(v.data() + offset, len, &wideIndex);
        const float base = ipp::baseline::Max(v.data() + offset, len, &baseIndex);
        ASSERT_EQ(wideIndex, baseIndex) << "len " << len << ", offset " << offset;
        ASSERT_EQ(std::bit_cast<uint32_t>(wide), std::bit_cast<uint32_t>(base));
        // Without an index to find, the same bits (a zero's sign included).
        for (auto* max : {&ipp::avx2::Max, &ipp::baseline::Max})
          ASSERT_EQ(std::bit_cast<uint32_t>(max(v.data() + offset, len, nullptr)),
                    std::bit_cast<uint32_t>(base));
      }
    }
  }
}

// Pairs with both parts small, huge (squares that overflow), zero of either sign, infinite
// and NaN, at every length around the lanes and every offset: each level gives the scalar
// rule's bits.
TEST(IppVector, MagnitudeLevelsGiveTheScalarRuleBitForBit) {
  const bool wideUsable = ipp::avx2::Usable();
  const float pool[] = {0.5f,  -3.25f, 1e-30f, 3e19f, 1e38f, -0.0f, 0.0f,
                        std::numeric_limits<float>::infinity(),
                        std::numeric_limits<float>::quiet_NaN(), 0.7071f};
  uint32_t seed = 5;
  for (int len : {0, 1, 3, 4, 7, 8, 9, 15, 16, 17, 33, 100}) {
    for (int offset = 0; offset < 8; ++offset) {
      std::vector<float> pairs(2 * (len + offset));
      for (float& x : pairs) {
        seed = seed * 1664525u + 1013904223u;
        x = pool[(seed >> 16) % 10];
      }
      const float* src = pairs.data() + 2 * offset;
      Guarded wide(len), base(len);
      ipp::baseline::Magnitude(src, base.data(), len);
      if (wideUsable) ipp::avx2::Magnitude(src, wide.data(), len);
      for (int i = 0; i < len; ++i) {
        const float re = src[2 * i], im = src[2 * i + 1];
        const uint32_t rule = std::bit_cast<uint32_t>(std::sqrt(re * re + im * im));
        ASSERT_EQ(std::bit_cast<uint32_t>(base.data()[i]), rule)
            << "len " << len << ", offset " << offset << ", pair " << i;
        if (wideUsable) {
          ASSERT_EQ(std::bit_cast<uint32_t>(wide.data()[i]), rule)
              << "len " << len << ", offset " << offset << ", pair " << i;
        }
      }
      EXPECT_TRUE(base.GuardIntact());
      EXPECT_TRUE(wide.GuardIntact());
    }
  }
}

TEST(IppVector, AnAvx2ProcessorRunsTheAvx2Level) {
  __builtin_cpu_init();
  EXPECT_EQ(ipp::avx2::Usable(), __builtin_cpu_supports("avx2") != 0);
}

TEST(IppVector, MoveHandlesOverlapInBothDirections) {
  std::vector<float> v = {0, 1, 2, 3, 4, 5};
  ipp::Move(v.data() + 2, v.data(), 4);
  EXPECT_EQ(v, (std::vector<float>{2, 3, 4, 5, 4, 5}));
  ipp::Move(v.data(), v.data() + 1, 5);
  EXPECT_EQ(v, (std::vector<float>{2, 2, 3, 4, 5, 4}));
}

TEST(IppWindow, ShortArraysAreLeftAlone) {
  for (int n = 1; n <= 2; ++n) {
    std::vector<float> v(n, 1.0f);
    ipp::WinHann(v.data(), n);
    ipp::WinBlackman(v.data(), n, -0.16f);
    ipp::WinBartlett(v.data(), n);
    for (float x : v) EXPECT_EQ(x, 1.0f);
  }
}

TEST(IppMemory, AllocationsAreAlignedAndZeroBytesGiveNull) {
  EXPECT_EQ(ipp::Malloc(0), nullptr);
  for (std::size_t bytes : {1u, 4u, 100u, 4096u}) {
    void* p = ipp::Malloc(bytes);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) % ipp::kAlignment, 0u);
    ipp::Free(p);
  }
  ipp::Free(nullptr);
}

TEST(IppMemory, AlignedArrayCapacityAndContents) {
  ipp::AlignedArray<float> a;
  a.Resize(2);
  EXPECT_EQ(a.Capacity(), 2);
  a[0] = 1.0f;
  a[1] = 2.0f;
  a.Resize(5);
  EXPECT_EQ(a.Capacity(), 8);
  EXPECT_EQ(a[0], 1.0f);
  EXPECT_EQ(a[1], 2.0f);
  EXPECT_EQ(a[4], 0.0f);  // new values are zero
  a.Resize(3);
  EXPECT_EQ(a.Capacity(), 4);  // shrinking gives memory back
  EXPECT_EQ(a[1], 2.0f);
  a.Grow(2);
  EXPECT_EQ(a.Capacity(), 4);  // growing-only sizes keep the capacity
  EXPECT_EQ(a.Size(), 2);
  a.Grow(9);
  EXPECT_EQ(a.Capacity(), 16);
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(a.Data()) % ipp::kAlignment, 0u);
  a.Resize(0);
  EXPECT_EQ(a.Data(), nullptr);
  EXPECT_EQ(a.Capacity(), 0);
}

// Fresh storage that the heap had handed out before, with other values in it, still gives zeros
// to every new value. The blocks stay below the size the heap maps from the system on its own
// (whose pages come zeroed anyway), so the growth lands on the dirtied blocks just freed.
TEST(IppMemory, FreshStorageOverUsedMemoryGivesZeros) {
  constexpr int kCount = 1 << 12;  // 16 KiB: whole pages inside every block
  for (int round = 0; round < 3; ++round) {
    std::vector<void*> used;
    for (int k = 0; k < 16; ++k) {
      used.push_back(ipp::Malloc(sizeof(float) * kCount));
      ASSERT_NE(used.back(), nullptr);
      std::memset(used.back(), 0x7F, sizeof(float) * kCount);
    }
    for (void* block : used) ipp::Free(block);
    ipp::AlignedArray<float> a;
    a.Resize(kCount / 2);
    for (int i = 0; i < kCount / 2; ++i) a[i] = 1.0f + static_cast<float>(i);
    a.Grow(kCount);
    for (int i = 0; i < kCount / 2; ++i) ASSERT_EQ(a[i], 1.0f + static_cast<float>(i)) << i;
    for (int i = kCount / 2; i < kCount; ++i) ASSERT_EQ(a[i], 0.0f) << i;
  }
}

// A reservation raises the capacity only: the count and values stay, later growth within it keeps
// the block and zeroes only the new values; Fit sizes the capacity for the larger of its two.
TEST(IppMemory, AlignedArrayReserveAndFit) {
  ipp::AlignedArray<float> a;
  a.Resize(3);
  a[2] = 7.0f;
  a.Reserve(100);
  EXPECT_EQ(a.Size(), 3);
  EXPECT_EQ(a.Capacity(), 128);
  EXPECT_EQ(a[2], 7.0f);
  a.Reserve(10);
  EXPECT_EQ(a.Capacity(), 128);  // a smaller reservation gives nothing back
  const float* block = a.Data();
  a.Grow(100);
  EXPECT_EQ(a.Data(), block);
  EXPECT_EQ(a[2], 7.0f);
  EXPECT_EQ(a[99], 0.0f);
  a.Fit(5, 40);
  EXPECT_EQ(a.Size(), 5);
  EXPECT_EQ(a.Capacity(), 64);
  EXPECT_EQ(a[2], 7.0f);
  a.Fit(70, 3);
  EXPECT_EQ(a.Capacity(), 128);
  EXPECT_EQ(a[69], 0.0f);
}

}  // namespace
